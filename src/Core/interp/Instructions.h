// Every instruction of the interpreter, from one list. X entries appear by name
// in code-tree dumps; U entries dump as "unknown".
#pragma once

#include "Forward.h"

namespace core {

// An instruction evaluates its own node and returns the node holding the result.
using Instruction = const NodePtr& (*)(const NodePtr& node);

#define QARN_INSTRUCTIONS(X, U)                                                               \
  X(i_bool_and) X(i_bool_eq) X(i_bool_exists) X(i_bool_false) X(i_bool_ge) X(i_bool_gt)        \
  X(i_bool_is_elem) X(i_bool_le) X(i_bool_lt) X(i_bool_ne) X(i_bool_not) X(i_bool_or)          \
  X(i_bool_seq) X(i_bool_sneq) X(i_bool_sseq) X(i_bool_subs) X(i_bool_true) X(i_bool_xor)      \
  X(i_bound_new) X(i_check) X(i_constraint) X(i_constraint_block_and) X(i_constraint_list)     \
  X(i_constraint_list_and_start) X(i_constraint_list_inblock_start) X(i_control_if)            \
  X(i_define_deref) X(i_elem_list_add) X(i_elem_list_new) X(i_entry) X(i_entry_list_add)       \
  X(i_entry_list_new) X(i_entry_list_powerset) X(i_entry_list_subsets) X(i_expr_abs)           \
  X(i_expr_acos) X(i_expr_acosh) X(i_expr_add) X(i_expr_asin) X(i_expr_asinh) X(i_expr_atan)   \
  X(i_expr_atan2) X(i_expr_atanh) X(i_expr_card) X(i_expr_ceil) X(i_expr_cos) X(i_expr_cosh)   \
  X(i_expr_div) X(i_expr_exp) X(i_expr_floor) X(i_expr_if_else) X(i_expr_intdiv)               \
  X(i_expr_length) X(i_expr_ln) X(i_expr_log) X(i_expr_max) X(i_expr_max2) X(i_expr_min)       \
  X(i_expr_min2) X(i_expr_mod) X(i_expr_mul) X(i_expr_neg) X(i_expr_ord) X(i_expr_pow)         \
  X(i_expr_prod) X(i_expr_round) X(i_expr_sglmax) X(i_expr_sglmin) X(i_expr_sgn)               \
  X(i_expr_sin) X(i_expr_sinh) X(i_expr_sqrt) X(i_expr_sub) X(i_expr_substr) X(i_expr_sum)     \
  X(i_expr_tan) X(i_expr_tanh) X(i_forall) X(i_fprint) X(i_get_timer) X(i_idxset_new)          \
  X(i_idxset_pseudo_new) X(i_list_matrix) X(i_local_deref) X(i_matrix_list_add)                \
  X(i_matrix_list_new) X(i_newdef) X(i_newsym_mulval_var) X(i_newsym_para1)                    \
  X(i_newsym_para2) X(i_newsym_parm_bylist) X(i_newsym_parm_df) X(i_newsym_parm_group)         \
  X(i_newsym_parm_table) X(i_newsym_set1) X(i_newsym_set2) X(i_newsym_set_partition)           \
  X(i_newsym_var) X(i_nop) X(i_object_deref) X(i_object_getter) X(i_object_max)                \
  X(i_object_min) X(i_print) X(i_print_iis) X(i_rangeconst) X(i_read) X(i_read_comment)        \
  X(i_read_match) X(i_read_new) X(i_read_param) X(i_read_skip) X(i_read_use) X(i_set_argmax)   \
  X(i_set_argmin) X(i_set_cross) X(i_set_empty) X(i_set_expr) X(i_set_idxset)                  \
  X(i_set_indexset) X(i_set_inter) X(i_set_inter2) X(i_set_minus) X(i_set_new_elem)            \
  X(i_set_new_tuple) X(i_set_proj) X(i_set_pseudo) X(i_set_range) X(i_set_range2)              \
  X(i_set_sdiff) X(i_set_union) X(i_set_union2) X(i_sos) X(i_soset) X(i_stmt_call)             \
  X(i_stmt_call2) X(i_subto) X(i_symbol_deref) X(i_term_add) X(i_term_coeff) X(i_term_div)     \
  X(i_term_expr) X(i_term_frac) X(i_term_mul) X(i_term_power) X(i_term_sub) X(i_term_sum)      \
  X(i_tuple_combine) X(i_tuple_empty) X(i_tuple_list_add) X(i_tuple_list_new) X(i_tuple_new)   \
  X(i_vabs) X(i_vbool_and) X(i_vbool_eq) X(i_vbool_ge) X(i_vbool_gt) X(i_vbool_le)             \
  X(i_vbool_lt) X(i_vbool_ne) X(i_vbool_not) X(i_vbool_or) X(i_vbool_xor) X(i_vexpr_fun)       \
  X(i_vif) X(i_vif_else) X(i_writefile) X(i_writefile_format)                                  \
  U(i_assign) U(i_control_block) U(i_control_break) U(i_control_continue) U(i_control_while)   \
  U(i_object_access) U(i_expand) U(i_command) U(i_hir_eval) U(i_tensor_sum)                    \
  U(i_expr_transpose) U(i_expr_ediv) U(i_expr_emul) U(i_matrix_literal) U(i_newsym_ndvar)      \
  U(i_term_emul) U(i_term_neg) U(i_term_transpose) U(i_term_coerce) U(i_term_coerce_b)         \
  U(i_term_coerce_c) U(i_entry_table) U(i_tensor_norm1) U(i_tensor_norm2)

#define QARN_DECLARE_INSTRUCTION(name) const NodePtr& name(const NodePtr& node);
QARN_INSTRUCTIONS(QARN_DECLARE_INSTRUCTION, QARN_DECLARE_INSTRUCTION)
#undef QARN_DECLARE_INSTRUCTION

// The name a code-tree dump shows for an instruction: its own name for the
// named instructions, "unknown" for the others and for a null instruction.
const char* instructionDumpName(Instruction instruction);
// The name of any instruction of the list, whether or not dumps show it;
// nullptr for a function that is not an instruction.
const char* instructionName(Instruction instruction);

}  // namespace core
