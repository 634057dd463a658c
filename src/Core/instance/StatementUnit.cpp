// A statement run all or nothing: the notes taken as it begins and the
// taking back of what it did.
#include "instance/StatementUnit.h"

#include "instance/ModelInstance.h"

namespace core {

StatementUnit::StatementUnit(ModelInstance& instance)
    : instance_(instance),
      journal_(instance.journal()),
      model_(instance.model().checkpoint()),
      constraints_(instance.constraints().count()),
      lastConstraint_(instance.constraints().last()),
      names_(instance.parser().counters()),
      filedConstraints_(instance.filedConstraintCount()) {
  StatementJournal& journal = instance.journal();
  outerVariables_ = journal.newVariables();
  journal.setNewVariables({instance.model().storeId(), static_cast<int64_t>(model_.variables.made +
                                                                            model_.variables.entered)});
}

StatementUnit::~StatementUnit() { instance_.journal().setNewVariables(outerVariables_); }

void StatementUnit::takeBack() noexcept {
  // Changes in place first, while every record they name is still there;
  // then what was made anew goes.
  journal_.takeBack();
  instance_.model().rollBack(model_);
  instance_.constraints().dropSince(constraints_, lastConstraint_);
  instance_.parser().restoreCounters(names_);
  instance_.restoreFiledConstraintCount(filedConstraints_);
}

}  // namespace core
