/*
 * Turns text into scrambled bytes written as hexadecimal digits, and such digits back into text,
 * with the keys of the loaded configuration. Scrambling works on code page 1254 bytes, so UTF-8
 * appears only at the command line.
 */
#include <optional>
#include <ostream>

#include "catalogue/scrambler.h"
#include "lang/cp1254.h"
#include "tool/codec.h"
#include "tool/tool.h"

namespace mv::tool {
namespace {

const std::string& OnlyWord(const Context& ctx, const char* what) {
  // No word and two words are refused alike, so a text with spaces must arrive as one quoted
  // argument.
  if (ctx.words.size() != 1) throw UsageError{std::string("expected one ") + what};
  return ctx.words.front();
}

}  // namespace

int RunScramble(Context& ctx) {
  const std::string& text = OnlyWord(ctx, "TEXT");
  ctx.out << ToHex(ScrambleText(Utf8ToCp1254(text), ScrambleKeysOf(ctx.config))) << "\n";
  return 0;
}

int RunUnscramble(Context& ctx) {
  std::optional<std::string> bytes = FromHex(OnlyWord(ctx, "HEX"));
  if (!bytes) throw UsageError{"HEX must be an even number of hexadecimal digits"};
  ctx.out << Cp1254ToUtf8(UnscrambleText(*bytes, ScrambleKeysOf(ctx.config))) << "\n";
  return 0;
}

}  // namespace mv::tool
