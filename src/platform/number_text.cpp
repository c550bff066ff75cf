/*
 * Picks the longest leading number out of a text by hand and gives strtod only that, so forms
 * strtod alone would accept, such as hex or "inf", do not get through.
 */
#include "platform/number_text.h"

#include <cctype>
#include <cstdlib>
#include <string>

namespace chessrec {

double ReadCommandLineNumber(std::string_view text) {
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t') s.push_back(c);
  std::size_t i = 0;
  std::string num;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) num.push_back(s[i++]);
  bool digits = false;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
    num.push_back(s[i++]);
    digits = true;
  }
  if (i < s.size() && s[i] == '.') {
    num.push_back(s[i++]);
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
      num.push_back(s[i++]);
      digits = true;
    }
  }
  // A lone sign or point is no number.
  if (!digits) return 0;
  // D marks an exponent as E does and becomes the e strtod knows; without digits the exponent is
  // dropped, so "2E+" gives 2.
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::size_t j = i + 1;
    std::string e = "e";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) e.push_back(s[j++]);
    bool expDigits = false;
    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j])) && e.size() < 6) {
      e.push_back(s[j++]);
      expDigits = true;
    }
    if (expDigits) num += e;
  }
  return std::strtod(num.c_str(), nullptr);
}

}  // namespace chessrec
