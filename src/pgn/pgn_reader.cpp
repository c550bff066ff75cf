#include "pgn/pgn_reader.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace chessrec::pgn {
namespace {

struct Token {
  enum Kind { End, TagOpen, TagClose, String, Symbol, Comment, Nag, Open, Close, Dot, Bad } kind = End;
  std::string text;
  int line = 1;
  size_t at = 0;  // where it begins in the text
};

struct DamagedTag {
  std::string name, value, written;
};

bool SymbolStart(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }
// Slash, hyphen and marks belong to a symbol so that "1/2-1/2", "O-O" and "e8=Q+!" each arrive as
// one token. The full stop does not, so "12.e4" splits into "12", a dot and "e4".
bool SymbolChar(char c) { return SymbolStart(c) || std::string_view("_+#=:-/!?").find(c) != std::string_view::npos; }

class Lexer {
 public:
  // Keeps a view and no copy, so the text must outlive the lexer.
  explicit Lexer(std::string_view text) : t_(text) {}

  Token Next() {
    Token t = Scan();
    t.at = start_;
    return t;
  }

  void Seek(size_t at, int line) {
    at_ = at;
    line_ = line;
  }

  // Only blanks stand before at on its line.
  bool BeginsLine(size_t at) const {
    while (at > 0 && (t_[at - 1] == ' ' || t_[at - 1] == '\t')) --at;
    return at == 0 || t_[at - 1] == '\n';
  }

  // On to the next line that begins with a tag (after blanks or a byte order mark); false at the end of the text.
  bool SkipToTagLine() {
    for (;;) {
      while (at_ < t_.size() && t_[at_] != '\n') Advance();
      if (at_ >= t_.size()) return false;
      Advance();
      size_t k = at_;
      for (;;) {
        if (t_.substr(k, 3) == "\xEF\xBB\xBF") {
          k += 3;
        } else if (k < t_.size() && (t_[k] == ' ' || t_[k] == '\t')) {
          ++k;
        } else {
          break;
        }
      }
      if (k < t_.size() && t_[k] == '[') return true;
    }
  }

  // The tag that begins at open ('[') read as far as the last ']' of its line, as readers that
  // take a damaged tag read it: the name, then the value between the outer quotes, inner quotes
  // and all. The lexer goes on after that ']'. None when the line holds no name and no ']'.
  std::optional<DamagedTag> Damaged(size_t open, int line) {
    const size_t end = std::min(t_.find('\n', open), t_.size());
    const size_t close = t_.rfind(']', end);
    if (close == std::string_view::npos || close <= open) return std::nullopt;
    std::string_view inside = t_.substr(open + 1, close - open - 1);
    auto trim = [](std::string_view& v) {
      while (!v.empty() && std::isspace(static_cast<unsigned char>(v.front()))) v.remove_prefix(1);
      while (!v.empty() && std::isspace(static_cast<unsigned char>(v.back()))) v.remove_suffix(1);
    };
    trim(inside);
    DamagedTag tag;
    tag.written = "[" + std::string(inside) + "]";
    size_t n = 0;
    while (n < inside.size() && n < 255 && (std::isalnum(static_cast<unsigned char>(inside[n])) || inside[n] == '_'))
      ++n;
    if (n == 0) return std::nullopt;
    tag.name = inside.substr(0, n);
    std::string_view value = inside.substr(n);
    trim(value);
    if (value.starts_with('"')) value.remove_prefix(1);
    if (value.ends_with('"')) value.remove_suffix(1);
    tag.value = value;
    Seek(close + 1, line);
    return tag;
  }

 private:
  Token Scan() {
    for (;;) {
      while (at_ < t_.size() && std::isspace(static_cast<unsigned char>(t_[at_]))) Advance();
      // A byte order mark where files were joined.
      if (t_.substr(at_, 3) == "\xEF\xBB\xBF") {
        at_ += 3;
        continue;
      }
      if (at_ >= t_.size()) return {Token::End, {}, line_};
      // An escape line: '%' in the first column hides the whole line.
      if (t_[at_] == '%' && (at_ == 0 || t_[at_ - 1] == '\n')) {
        while (at_ < t_.size() && t_[at_] != '\n') Advance();
        continue;
      }
      break;
    }
    start_ = at_;
    const int line = line_;
    const char c = t_[at_];
    auto one = [&](Token::Kind k) {
      Advance();
      return Token{k, std::string(1, c), line};
    };
    switch (c) {
      case '[': return one(Token::TagOpen);
      case ']': return one(Token::TagClose);
      case '(': return one(Token::Open);
      case ')': return one(Token::Close);
      case '.': return one(Token::Dot);
      case '*': return one(Token::Symbol);
      case '{': {
        Advance();
        std::string text;
        while (at_ < t_.size() && t_[at_] != '}') text += Advance();
        if (at_ >= t_.size()) return {Token::Bad, "a comment that never ends", line};
        Advance();
        return {Token::Comment, text, line};
      }
      case ';': {
        std::string text;
        Advance();
        while (at_ < t_.size() && t_[at_] != '\n') text += Advance();
        return {Token::Comment, text, line};
      }
      case '<': {  // reserved for later standards; nothing in it counts
        while (at_ < t_.size() && t_[at_] != '>') Advance();
        if (at_ < t_.size()) Advance();
        return Scan();
      }
      case '"': {
        Advance();
        std::string text;
        while (at_ < t_.size() && t_[at_] != '"' && t_[at_] != '\n') {
          if (t_[at_] == '\\' && at_ + 1 < t_.size()) Advance();
          text += Advance();
        }
        if (at_ >= t_.size() || t_[at_] != '"') return {Token::Bad, "a tag value without its closing quote", line};
        Advance();
        return {Token::String, text, line};
      }
      case '$': {
        Advance();
        std::string digits;
        while (at_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[at_])) && digits.size() < 4) {
          digits += Advance();
        }
        if (digits.empty()) return {Token::Bad, "a '$' without a number", line};
        return {Token::Nag, digits, line};
      }
      default: break;
    }
    // "exd6 e.p.": the mark some writers add to an en passant capture says nothing more.
    if (t_.substr(at_, 4) == "e.p.") {
      for (int k = 0; k < 4; ++k) Advance();
      return Scan();
    }
    if (SymbolStart(c)) {
      std::string text;
      while (at_ < t_.size() && SymbolChar(t_[at_]) && text.size() < 64) text += Advance();
      return {Token::Symbol, text, line};
    }
    // Annotation marks written apart from their move ("e4 !?").
    if (c == '!' || c == '?') {
      std::string text;
      while (at_ < t_.size() && (t_[at_] == '!' || t_[at_] == '?') && text.size() < 4) text += Advance();
      return {Token::Symbol, text, line};
    }
    std::string shown = std::isprint(static_cast<unsigned char>(c))
                            ? std::string(1, c)
                            : "a byte " + std::to_string(static_cast<unsigned char>(c));
    return {Token::Bad, "unexpected " + shown, line};
  }

  char Advance() {
    const char c = t_[at_++];
    if (c == '\n') ++line_;
    return c;
  }
  std::string_view t_;
  size_t at_ = 0;
  size_t start_ = 0;
  int line_ = 1;
};

// "!?"-style marks as the NAG they stand for, 0 when they are none.
int MarkNag(std::string_view m) {
  if (m == "!") return 1;
  if (m == "?") return 2;
  if (m == "!!") return 3;
  if (m == "??") return 4;
  if (m == "!?") return 5;
  if (m == "?!") return 6;
  return 0;
}

class Parser {
 public:
  // From here on tok_ is the next token not yet consumed, and the methods below rely on that.
  explicit Parser(std::string_view text) : lex_(text) { Shift(); }

  std::optional<std::string> File(PgnFile& out, const PgnReading& how) {
    for (;;) {
      while (tok_.kind == Token::Comment) Shift();  // between games: belongs to none
      if (tok_.kind == Token::End) break;
      if (how.lastGame > 0 && out.games.size() >= static_cast<size_t>(how.lastGame)) break;
      PgnGame game;
      game.sourceLine = tok_.line;
      const size_t start = tok_.at;
      const bool tagged = tok_.kind == Token::TagOpen;
      const int number = static_cast<int>(out.games.size()) + 1;
      warnings_ = &game.warnings;
      auto err = Game(game);
      warnings_ = nullptr;
      if (err) {
        const std::string where = "line " + std::to_string(errorLine_) + ": " + *err;
        // A first game without a tag that cannot be read is no PGN at all.
        if (number == 1 && !tagged) return "this is not PGN (" + where + ")";
        game.damage = "game " + std::to_string(number) + " (" + where + ")";
        if (!how.keepDamaged) return game.damage;
        out.games.push_back(std::move(game));
        if (!ResumeAfter(start)) break;
        continue;
      }
      out.games.push_back(std::move(game));
    }
    return std::nullopt;
  }

  std::optional<std::string> Tags(TagList& tags) {
    while (tok_.kind == Token::TagOpen) {
      const Token open = tok_;
      const std::optional<std::string> err = Tag(tags);
      if (!err) continue;
      const std::optional<DamagedTag> damaged = lex_.Damaged(open.at, open.line);
      if (!damaged) return err;
      if (warnings_) {
        warnings_->push_back("line " + std::to_string(open.line) + ": the tag " + damaged->written + " (" + *err +
                             ") is kept as " + TagLine(damaged->name, damaged->value));
      }
      tags.emplace_back(damaged->name, damaged->value);
      Shift();
    }
    return std::nullopt;
  }

 private:
  // One tag as PGN writes it.
  std::optional<std::string> Tag(TagList& tags) {
    Shift();
    if (tok_.kind != Token::Symbol) return Fail("a tag without a name");
    std::string name = tok_.text;
    Shift();
    if (tok_.kind != Token::String)
      return Fail(tok_.kind == Token::Bad ? tok_.text : "tag " + name + " without a quoted value");
    std::string value = tok_.text;
    Shift();
    if (tok_.kind != Token::TagClose) return Fail("tag " + name + " without its ']'");
    Shift();
    tags.emplace_back(std::move(name), std::move(value));
    return std::nullopt;
  }

  void Shift() { tok_ = lex_.Next(); }

  std::string Fail(const std::string& why) {
    errorLine_ = tok_.line;
    errorAt_ = tok_.at;
    return why;
  }

  // After a damaged game that began at start: the next game begins at the tag the damage
  // stopped at when that tag begins its line, else at the next line that begins with a tag.
  // False when no game follows.
  bool ResumeAfter(size_t start) {
    if (tok_.kind == Token::TagOpen && tok_.at > start && lex_.BeginsLine(tok_.at)) {
      lex_.Seek(tok_.at, tok_.line);
    } else {
      lex_.Seek(errorAt_, errorLine_);
      if (!lex_.SkipToTagLine()) return false;
    }
    Shift();
    return tok_.kind != Token::End;
  }

  std::optional<std::string> Game(PgnGame& game) {
    if (auto err = Tags(game.tags)) return err;
    if (auto err = Variation(game.main, 0)) return err;
    // Variation stops on a result without consuming it. When the text ends or a new tag begins
    // instead, the game is accepted and its result stays "*".
    if (tok_.kind == Token::Symbol && IsResult(tok_.text)) {
      game.result = tok_.text;
      Shift();
    } else if (tok_.kind != Token::End && tok_.kind != Token::TagOpen) {
      return Fail(Unexpected());
    }
    if (game.tags.empty() && game.main.moves.empty()) return Fail("no tags and no moves: this is not PGN");
    return std::nullopt;
  }

  std::string Unexpected() const {
    switch (tok_.kind) {
      case Token::Bad: return tok_.text;
      case Token::Close: return "a ')' without its '('";
      case Token::Open: return "a variation before any move";
      case Token::TagOpen: return "a tag inside the moves";
      case Token::End: return "the file ends inside a variation";
      default: return "unexpected \"" + tok_.text + "\"";
    }
  }

  // Annotations go to the last move, or before the first when there is none yet.
  static std::vector<std::string>& NoteTarget(PgnVariation& v) {
    // The reference points into v and may dangle once moves grows, so use it at once.
    return v.moves.empty() ? v.before : v.moves.back().after;
  }

  // Reads one level of moves and calls itself for each '('. A result or a token it has no use for
  // stays in tok_, and the caller decides whether the level may end there: a nested level needs
  // ')'.
  std::optional<std::string> Variation(PgnVariation& v, int depth) {
    // Waits for the next move and is then cleared: "12. e4 e5" gives 12 to e4 and 0 to e5.
    int number = 0;
    for (;;) {
      switch (tok_.kind) {
        case Token::Comment:
          NoteTarget(v).push_back(tok_.text);
          Shift();
          continue;
        case Token::Nag:
          NoteTarget(v).push_back(NagSymbol(std::atoi(tok_.text.c_str())));
          Shift();
          continue;
        case Token::Dot: Shift(); continue;
        case Token::Open: {
          if (v.moves.empty()) return Fail(Unexpected());
          // The main line is depth 0, so the deepest variation accepted is at depth 99.
          if (depth + 1 >= kMaxNesting)
            return Fail("variations nested more than " + std::to_string(kMaxNesting) + " deep");
          Shift();
          PgnVariation child;
          if (auto err = Variation(child, depth + 1)) return err;
          if (tok_.kind != Token::Close) return Fail(Unexpected());
          if (child.moves.empty()) return Fail("a variation without a move");
          Shift();
          v.moves.back().variations.push_back(std::move(child));
          continue;
        }
        case Token::Symbol: break;
        default: return std::nullopt;  // ')' , a tag, the end: the caller judges
      }
      // A reference to the current token: Shift overwrites it, so whatever is needed later must be
      // copied first.
      const std::string& s = tok_.text;
      // Tested before moves, since "*" or "1-0" would otherwise be stored as one.
      if (IsResult(s)) return std::nullopt;
      // Digits alone are a move number; castling written "0-0" has a hyphen and goes on as a move.
      if (std::isdigit(static_cast<unsigned char>(s[0])) && s.find_first_not_of("0123456789.") == std::string::npos) {
        number = std::atoi(s.c_str());  // "12", "12." or "12..."
        Shift();
        continue;
      }
      if (const int nag = MarkNag(s)) {
        NoteTarget(v).push_back(NagSymbol(nag));
        Shift();
        continue;
      }
      PgnMove move;
      move.sourceLine = tok_.line;
      move.number = number;
      number = 0;
      std::string san = s;
      // For "Nf3!?" marks ends at 3, which leaves "Nf3" as the move and "!?" as the suffix. A
      // suffix that is no known NAG, such as "!!!", is kept as written.
      size_t marks = san.size();
      while (marks > 0 && (san[marks - 1] == '!' || san[marks - 1] == '?')) --marks;
      const std::string suffix = san.substr(marks);
      san.resize(marks);
      if (san.empty()) return Fail("unexpected \"" + s + "\"");
      move.san = san;
      if (!suffix.empty()) {
        const int nag = MarkNag(suffix);
        move.after.push_back(nag ? NagSymbol(nag) : suffix);
      }
      v.moves.push_back(std::move(move));
      Shift();
    }
  }

  Lexer lex_;
  Token tok_;
  int errorLine_ = 0;
  size_t errorAt_ = 0;
  std::vector<std::string>* warnings_ = nullptr;
};

int CountVariations(const PgnVariation& v) {
  int n = 0;
  for (const PgnMove& m : v.moves) {
    for (const PgnVariation& child : m.variations) n += 1 + CountVariations(child);
  }
  return n;
}

}  // namespace

// Names must match exactly, case included; of repeated tags the first one wins.
std::optional<std::string> PgnGame::Tag(std::string_view name) const {
  for (const auto& [k, v] : tags) {
    if (k == name) return v;
  }
  return std::nullopt;
}

int PgnGame::VariationCount() const { return CountVariations(main); }

std::optional<std::string> ReadPgn(std::string_view text, PgnFile& out) { return ReadPgn(text, out, PgnReading{}); }

std::optional<std::string> ReadPgn(std::string_view text, PgnFile& out, const PgnReading& how) {
  out.games.clear();
  size_t visible = 0;
  for (char c : text) visible += std::isspace(static_cast<unsigned char>(c)) ? 0 : 1;
  if (visible == 0) return "the file is empty";
  // Editors on some systems begin a UTF-8 file with a byte order mark.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Parser parser(text);
  PgnFile file;
  if (auto err = parser.File(file, how)) return err;
  if (file.games.empty()) return "no game in the file: this is not PGN";
  out = std::move(file);
  return std::nullopt;
}

std::string NagSymbol(int nag) {
  // The usual marks, in plain ASCII where the printed symbol is not.
  static const char* const kSymbols[] = {
      "", "!", "?", "!!", "??", "!?", "?!", "[]", "", "", "=", "=", "=", "~", "+=", "=+", "+/-", "-/+", "+-", "-+",
  };
  // NAG 8 has an empty slot and 20 lies past the table, so they come out as "$8" and "$20".
  if (nag >= 1 && nag < static_cast<int>(std::size(kSymbols)) && kSymbols[nag][0] != '\0') return kSymbols[nag];
  return "$" + std::to_string(nag);
}

}  // namespace chessrec::pgn
