/* The modelling language's scanner: keywords, operators, numbers, strings,
   comments, embedded code blocks and typed names. */
%{
#include <string>

#include "frontend/BaseParser.h"
#include "frontend/Scanner.h"
#include "frontend/WrittenEntries.h"
#include "frontend/WrittenRows.h"
#include "values/InterruptScope.h"
#include "values/StringPool.h"

#undef YY_DECL
#define YY_DECL core::Parser::symbol_type core::Scanner::scan()

// Every matched text moves the location by its length; embedded code, which
// may span lines, moves it itself.
#define YY_USER_ACTION \
  if (YY_START != EMBED) location().columns(static_cast<int32_t>(yyleng));

// A refill reads as much as the buffer has room for. Each refill inside a
// token rescans the token from its start, so reading only 8 KiB at a time made
// scanning a long token (a string or comment of megabytes) quadratic; filling
// the buffer, which doubles when full, keeps the refills per token logarithmic.
#define YY_READ_BUF_SIZE (1 << 30)

using core::Parser;
using Token = core::Parser::token;
%}

%option c++ prefix="core_" yyclass="core::Scanner" noyywrap 8bit
%option never-interactive nounput noinput warn nodefault

%x EMBED AFTER_OPERAND

LETTER    [A-Za-z_]
WORDCHAR  [A-Za-z0-9_]
DIGITS    [0-9]+

%%

%{
  core::Location& loc = location();
  loc.step();
%}

 /* ------------------------------------------------------------ declaration keywords */
"set"         return keyword(Parser::make_SET(loc), Token::TOK_SET);
"param"       return keyword(Parser::make_PARAM(loc), Token::TOK_PARAM);
"var"         return keyword(Parser::make_VAR(loc), Token::TOK_VAR);
"minimize"    return keyword(Parser::make_MINIMIZE(loc), Token::TOK_MINIMIZE);
"maximize"    return keyword(Parser::make_MAXIMIZE(loc), Token::TOK_MAXIMIZE);
"subto"|"st"|"st."|"s.t"|"s.t."|"subject"[ \t]+"to"  {
                return keyword(Parser::make_SUBTO(loc), Token::TOK_SUBTO); }
"let"         return keyword(Parser::make_LET(loc), Token::TOK_LET);
"sos"         return keyword(Parser::make_SOS(loc), Token::TOK_SOS);
"tree"        return keyword(Parser::make_TREE(loc), Token::TOK_TREE);
"def"         return keyword(Parser::make_DEF(loc), Token::TOK_DEF);

 /* ------------------------------------------------------------ other keywords */
"pi"|"PI"     return Parser::make_PI(loc);
"check"       return Parser::make_CHECK(loc);
"expand"      return Parser::make_EXPAND(loc);
"print"       return Parser::make_PRINT(loc);
"export"      return Parser::make_EXPORT(loc);
"binary"      return Parser::make_BINARY(loc);
"integer"     return Parser::make_INTEGER(loc);
"real"        return Parser::make_REAL(loc);
"implicit"    return Parser::make_IMPLICIT(loc);
"true"        return Parser::make_TRUE(loc);
"false"       return Parser::make_FALSE(loc);
"import"|"Import"   return Parser::make_IMPORT(loc);
"from"        return Parser::make_FROM(loc);
"do"          return Parser::make_DO_KW(loc);
"with"        return Parser::make_WITH_KW(loc);
"in"          return Parser::make_IN(loc);
"to"          return Parser::make_TO(loc);
".."          return Parser::make_UNTIL(loc);
"by"          return Parser::make_BY(loc);
"for"|"forall"      return Parser::make_FORALL(loc);
"exists"      return Parser::make_EXISTS(loc);
"while"       return Parser::make_WHILE(loc);
"priority"    return Parser::make_PRIORITY(loc);
"startval"    return Parser::make_STARTVAL(loc);
"default"     return Parser::make_DEFAULT(loc);
"break"       return Parser::make_BREAK(loc);
"continue"    return Parser::make_CONTINUE(loc);
"return"      return Parser::make_RETURN(loc);
"infinity"    return Parser::make_INFINITY(loc);
"and"         return Parser::make_AND(loc);
"or"          return Parser::make_OR(loc);
"xor"         return Parser::make_XOR(loc);
"not"         return Parser::make_NOT(loc);
"sum"         return Parser::make_SUM(loc);
"min"         return Parser::make_MIN(loc);
"max"         return Parser::make_MAX(loc);
"argmin"      return Parser::make_ARGMIN(loc);
"argmax"      return Parser::make_ARGMAX(loc);
"prod"        return Parser::make_PROD(loc);
"norm2"       return Parser::make_NORM_TWO(loc);
"norm1"       return Parser::make_NORM_ONE(loc);
"if"          return Parser::make_IF(loc);
"then"        return Parser::make_THEN(loc);
"else"        return Parser::make_ELSE(loc);
"elif"        return Parser::make_ELIF(loc);
"end"         return Parser::make_END(loc);
"self"        return Parser::make_SELF(loc);
"inter"       return Parser::make_INTER(loc);
"union"       return Parser::make_UNION(loc);
"cross"       return Parser::make_CROSS(loc);
"symdiff"     return Parser::make_SYMDIFF(loc);
"without"|"\\"      return Parser::make_WITHOUT(loc);
"proj"        return Parser::make_PROJ(loc);
"setof"       return Parser::make_SETOF(loc);
"mod"|"modulo"      return Parser::make_MOD(loc);
"div"         return Parser::make_DIV(loc);
"**"|"^"      return Parser::make_POWER(loc);
"card"        return Parser::make_CARD(loc);
"uniform"     return Parser::make_UNIFORM(loc);
"ord"         return Parser::make_ORD(loc);
"subsets"     return Parser::make_SUBSETS(loc);
"indexset"    return Parser::make_INDEXSET(loc);
"powerset"    return Parser::make_POWERSET(loc);
"partition"   return Parser::make_PARTITION(loc);
"read"        return Parser::make_READ(loc);
"as"          return Parser::make_AS(loc);
"skip"        return Parser::make_SKIP(loc);
"use"         return Parser::make_USE(loc);
"comment"     return Parser::make_COMMENT(loc);
"include"     return Parser::make_INCLUDE(loc);
"match"       return Parser::make_MATCH(loc);
"shape"       return Parser::make_SHAPE(loc);
"type1"       return Parser::make_TYPE1(loc);
"type2"       return Parser::make_TYPE2(loc);
"len"         return Parser::make_LEN(loc);
"substr"      return Parser::make_SUBSTR(loc);
"suffix"      return Parser::make_SUFFIX(loc);
"alldiff"     return Parser::make_ALLDIFF(loc);
"alldisjoint" return Parser::make_ALLDISJOINT(loc);
"atmost"      return Parser::make_ATMOST(loc);
"atleast"     return Parser::make_ATLEAST(loc);
"exactly"     return Parser::make_EXACTLY(loc);
"countof"     return Parser::make_COUNTOF(loc);
"Iis"         return Parser::make_IIS(loc);
"Timer"       return Parser::make_TIMER(loc);
"function"    return Parser::make_FUNCTION(loc);
"stage"       return Parser::make_STAGE(loc);
"stages"      return Parser::make_STAGES(loc);
"using"       return Parser::make_USING(loc);
"scenario"    return Parser::make_SCENARIO(loc);
"probability" return Parser::make_PROBABILITY(loc);
"random"      return Parser::make_RANDOM(loc);
"expectation" return Parser::make_EXPECTATION(loc);
"variance"    return Parser::make_VARIANCE(loc);
"block"       return Parser::make_BLOCK(loc);
"scale"       return Parser::make_SCALE(0, loc);
"separate"    return Parser::make_SEPARATE(0, loc);
"checkonly"   return Parser::make_CHECKONLY(0, loc);
"indicator"   return Parser::make_INDICATOR(0, loc);

 /* ------------------------------------------------------------ punctuation and operators */
","           return Parser::make_COMMA(loc);
";"           return Parser::make_SEMICOLON(loc);
"("           return Parser::make_LPAREN(loc);
")"           { BEGIN(AFTER_OPERAND); return Parser::make_RPAREN(loc); }
"["           return Parser::make_LBRACKET(loc);
"]"           { BEGIN(AFTER_OPERAND); return Parser::make_RBRACKET(loc); }
"{"           return Parser::make_LBRACE(loc);
"}"           return Parser::make_RBRACE(loc);
"."           return Parser::make_DOT(loc);
":"           return Parser::make_COLON(loc);
"+"           return Parser::make_PLUS(loc);
"-"           return Parser::make_MINUS(loc);
"++"          return Parser::make_INCREMENT(loc);
"--"          return Parser::make_DECREMENT(loc);
"+="          return Parser::make_PLUS_ASSIGN(loc);
"-="          return Parser::make_MINUS_ASSIGN(loc);
"*="          return Parser::make_TIMES_ASSIGN(loc);
"/="          return Parser::make_DIVIDE_ASSIGN(loc);
".*"          return Parser::make_ELEMENT_MUL(loc);
"./"          return Parser::make_ELEMENT_DIV(loc);
".^"          return Parser::make_ELEMENT_POW(loc);
"'"           return Parser::make_QUOTE(loc);
"*"           return Parser::make_STAR(loc);
"/"           return Parser::make_SLASH(loc);
"%"           return Parser::make_PERCENT(loc);
"|"           return Parser::make_BAR(loc);
"="           return Parser::make_EQUAL(loc);
":="          return Parser::make_COLON_EQUAL(loc);
"<="          return Parser::make_LE(loc);
">="          return Parser::make_GE(loc);
"=="          return Parser::make_EQ(loc);
"<"           return Parser::make_LT(loc);
">"           return Parser::make_GT(loc);
"!="          return Parser::make_NE(loc);
"!"           return Parser::make_BANG(loc);
">>"          return Parser::make_APPEND(loc);

 /* ------------------------------------------------------------ literals and names */
{DIGITS}("."{DIGITS})?([DEde][+-]?{DIGITS})?  return numberToken(yytext, yyleng, loc);
"."{DIGITS}([DEde][+-]"-"?{DIGITS})?            return numberToken(yytext, yyleng, loc);

"@"{LETTER}{WORDCHAR}*  {
                BEGIN(EMBED);
                embedText_.clear();
                return Parser::make_AT_NAME(pooled(std::string_view(yytext, yyleng)), loc); }

"#"[^\r\n]*   { /* comment */ }

{LETTER}{WORDCHAR}*  {
                BEGIN(AFTER_OPERAND);
                return nameToken(yytext, loc); }

"f'"[^'\r\n]*"'"  return Parser::make_FSTRING(std::string(yytext + 1, yyleng - 2), loc);
\"[^"\r\n]*\"     return Parser::make_STRING(std::string(yytext + 1, yyleng - 2), loc);
"'"[^'\r\n]*"'"   return Parser::make_STRING(std::string(yytext + 1, yyleng - 2), loc);

[ \t]+        { loc.step(); }

\r\n|\n|\r    {
                loc.lines(1);
                loc.step();
                if (lineEndIsToken()) return Parser::make_NEWLINE(loc); }

.             { invalidCharacter(static_cast<unsigned char>(yytext[0]), loc); }

 /* ------------------------------------------------------------ embedded code block */
<EMBED>{WORDCHAR}+  {
                advanceOverLines(yytext, yyleng);
                if (yyleng == 3 && yytext[0] == 'e' && yytext[1] == 'n' && yytext[2] == 'd') {
                  BEGIN(INITIAL);
                  return Parser::make_EMBED_CODE_BLOCK(pooled(embedText_), loc);
                }
                embedText_.append(yytext, yyleng); }
<EMBED>[^A-Za-z0-9_]+  {
                advanceOverLines(yytext, yyleng);
                embedText_.append(yytext, yyleng); }

 /* ------------------------------------------------------------ transpose after an operand */
<AFTER_OPERAND>[ \t]*"'"  { BEGIN(INITIAL); return Parser::make_QUOTE(loc); }
<AFTER_OPERAND>.|\n       {
                loc.end.column -= static_cast<int32_t>(yyleng);
                yyless(0);
                BEGIN(INITIAL); }

<*><<EOF>>    return Parser::make_YYEOF(loc);

%%

void core::Scanner::restart(std::istream& input, bool insideEmbeddedCode) {
  // The buffer serves the next text too, unless a long token grew it: the
  // command loop restarts its scanner on every line.
  if (YY_CURRENT_BUFFER && YY_CURRENT_BUFFER->yy_buf_size == YY_BUF_SIZE)
    yyrestart(input);
  else
    switch_streams(&input, nullptr);
  BEGIN(insideEmbeddedCode ? EMBED : INITIAL);
  embedText_.clear();
  ownLocation_ = Location();
}

void core::Scanner::readWrittenEntriesAhead(CellTable& rows) {
  if (!driver_ || !YY_CURRENT_BUFFER || YY_START != INITIAL || lineEndIsToken()) return;
  if (yyleng != 1 || yytext[0] != ',') return;
  readAhead(core::readWrittenEntries, rows);
}

void core::Scanner::readWrittenRowsAhead(CellTable& rows) {
  if (!driver_ || !YY_CURRENT_BUFFER || YY_START != INITIAL || !lineEndIsToken()) return;
  // No other token of the first state ends in a line end.
  if (yyleng == 0 || (yytext[yyleng - 1] != '\n' && yytext[yyleng - 1] != '\r')) return;
  readAhead(core::readWrittenRows, rows);
}

// The text after the last token is whole again once the character the
// matcher held back is put back; the matcher takes the next one back from
// its place.
void core::Scanner::readAhead(ReadAhead read, CellTable& rows) {
  char* const from = yy_c_buf_p;
  *from = yy_hold_char;
  const char* const end = YY_CURRENT_BUFFER_LVALUE->yy_ch_buf + yy_n_chars;
  yy_c_buf_p = from + read(std::string_view(from, end - from), rows, location());
  yy_hold_char = *yy_c_buf_p;
}

bool core::Scanner::insideEmbeddedCode() const { return YY_START == EMBED; }

bool core::Scanner::inInitialState() const { return YY_START == INITIAL; }
