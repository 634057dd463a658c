// Splitting, replacing and trimming of byte strings.
#include "instance/TextSplit.h"

namespace core {

namespace {
constexpr const char* kWhiteSpace = " \n\r\t\f\v";
}

// Walks `text` once, from each delimiter to the next. With ',' and trim set, "a, ,b," gives "a"
// and "b".
std::vector<std::string> splitString(const std::string& text, char delimiter, bool trim) {
  std::vector<std::string> pieces;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(delimiter, start);
    // The last piece has no delimiter after it and runs to the end; `start` then becomes size + 1,
    // which ends the loop.
    if (end == std::string::npos) end = text.size();
    std::string piece = text.substr(start, end - start);
    if (trim) {
      rtrim(piece);
      ltrim(piece);
    }
    // Tested after trimming, so a piece of white space alone is dropped too when `trim` is set,
    // but kept otherwise.
    if (!piece.empty()) pieces.push_back(std::move(piece));
    start = end + 1;
  }
  return pieces;
}

std::string replaceAll(const std::string& text, const std::string& pattern,
                       const std::string& replacement) {
  // An empty pattern is found at `position` again and again without moving it, so the loop below
  // would never end.
  if (pattern.empty()) return text;
  std::string result;
  result.reserve(text.size());
  size_t position = 0;
  for (size_t found = text.find(pattern); found != std::string::npos;
       found = text.find(pattern, position)) {
    result.append(text, position, found - position);
    result += replacement;
    // The search goes on in `text` behind the match, never in the replacement, so replacing "a" by
    // "aa" ends.
    position = found + pattern.size();
  }
  result.append(text, position, std::string::npos);
  return result;
}

std::optional<std::vector<std::string>> splitQuotedWords(std::string_view text,
                                                         std::string_view separators) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false;
  char quote = 0;
  for (char c : text) {
    if (quote) {
      if (c == quote)
        quote = 0;
      else
        word += c;
    } else if (c == '\'' || c == '"') {
      quote = c;
      // Set by the quote itself, so that '' counts as a word although no character follows.
      inWord = true;
    } else if (separators.find(c) != std::string_view::npos) {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (quote) return std::nullopt;
  if (inWord) words.push_back(std::move(word));
  return words;
}

void rtrim(std::string& text) {
  const size_t last = text.find_last_not_of(kWhiteSpace);
  // Text of white space alone has no last character to keep and is emptied.
  text.erase(last == std::string::npos ? 0 : last + 1);
}

void ltrim(std::string& text) { text.erase(0, text.find_first_not_of(kWhiteSpace)); }

}  // namespace core
