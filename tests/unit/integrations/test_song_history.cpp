#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "base/file_io.h"
#include "integrations/song_history.h"
#include "unit/temp_folder.h"

namespace mv {
namespace {

using testing::TempFolder;

constexpr std::int64_t kChristmas = 1798124692;  // 2026-12-24T15:04:52Z

TEST(SongHistory, KeepsTheLast500NewestFirstAcrossARestart) {
  TempFolder folder;
  std::string path = folder.path() + "/melodivanta.hst";
  SongHistory history(path);
  history.Load();
  EXPECT_TRUE(history.Entries().empty());
  EXPECT_TRUE(history.Add("Radyo", "Tab\tand\nline", kChristmas));
  // The window hears of each title more than once; only a change is history.
  EXPECT_FALSE(history.Add("Radyo", "Tab\tand\nline", kChristmas + 1));
  // An empty title is not a song and is not added.
  EXPECT_FALSE(history.Add("Radyo", "", kChristmas + 1));
  // The same title from another station counts as a change.
  EXPECT_TRUE(history.Add("Öteki FM", "Tab\tand\nline", kChristmas + 2));
  // With the two entries above, 512 are added; the oldest 12 fall out, which leaves Song 10 to
  // Song 509.
  for (int i = 0; i < 510; ++i)
    history.Add("Radyo", "Song " + std::to_string(i), kChristmas + 3 + i);
  ASSERT_EQ(history.Entries().size(), SongHistory::kCapacity);
  EXPECT_EQ(history.Entries().front().title, "Song 509");
  EXPECT_EQ(history.Entries().back().title, "Song 10");

  SongHistory again(path);
  again.Load();
  EXPECT_EQ(again.Entries(), history.Entries());
  // Clear has to empty the file as well, which the third object shows by loading nothing.
  again.Clear();
  SongHistory cleared(path);
  cleared.Load();
  EXPECT_TRUE(cleared.Entries().empty());
}

TEST(SongHistory, ReadsWhatItWroteAndSkipsLinesItCannotRead) {
  std::vector<HistoryEntry> entries = {{kChristmas, "Radyo", "Şarkı - Söz"},
                                       {kChristmas - 60, "", "Untitled station"}};
  std::string text = HistoryFileText(entries);
  EXPECT_EQ(text,
            "# oldest first\n"
            "2026-12-24T15:03:52Z\t\tUntitled station\n"
            "2026-12-24T15:04:52Z\tRadyo\tŞarkı - Söz\n");
  EXPECT_EQ(ReadHistoryText(text), entries);
  // What the player wrote before: the newest first, without the first line.
  EXPECT_EQ(ReadHistoryText("2026-12-24T15:04:52Z\tRadyo\tŞarkı - Söz\n"
                            "2026-12-24T15:03:52Z\t\tUntitled station\n"),
            entries);
  ::setenv("TZ", "Europe/Istanbul", 1);
  ::tzset();
  EXPECT_EQ(HistoryTimeText(kChristmas), "2026-12-24 18:04");
  std::string broken =
      "2026-12-24T15:04:52Z\tno title\n"
      "2026-12-24 15:04:52\tRadyo\tbad time\n"
      "2026-12-24T15:04:52Z\tRadyo\t\n"
      "2026-12-24T15:04:5xZ\tRadyo\tbad digit\n"
      "2026-12-24T15:04:52Z\tK\xFDrm\xFDz\xFD\ttitle in code page 1254\r\n"
      "2026-12-24T15:04";
  EXPECT_EQ(ReadHistoryText(broken),
            (std::vector<HistoryEntry>{{kChristmas, "Kırmızı", "title in code page 1254"}}));
}

// A history it cannot read (too large, no file at all, no line of it an entry) is never
// replaced by the next title: it is moved aside, the newest such file kept.
TEST(SongHistory, AHistoryItCannotReadIsMovedAsideNotWrittenOver) {
  std::string sixtyThousand;
  for (int i = 0; i < 60000; ++i)
    sixtyThousand +=
        "2026-12-24T15:04:52Z\tRadyo\tŞarkı " + std::to_string(i) + " - bir uzun başlık\n";
  ASSERT_GT(sixtyThousand.size(), kSmallFileLimit);
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    std::string bytes;  // what the moved file holds
  } cases[] = {
      {"5 MB", [&](const std::string& p) { WriteFileAtomically(p, sixtyThousand); }, sixtyThousand},
      {"binary",
       [](const std::string& p) {
         WriteFileAtomically(p, std::string("\x7f"
                                            "ELF\x02\x01\0\0",
                                            8));
       },
       std::string("\x7f"
                   "ELF\x02\x01\0\0",
                   8)},
      {"FIFO", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    const std::string path = folder.path() + "/melodivanta.hst";
    WriteFileAtomically(path + ".bad", "an older one");
    c.make(path);
    SongHistory history(path);
    std::optional<SetAsideFile> moved = history.Load();
    ASSERT_TRUE(moved);
    EXPECT_EQ(moved->movedTo, path + ".bad");
    EXPECT_NE(moved->Message().find(path + ".bad"), std::string::npos);
    EXPECT_TRUE(history.Entries().empty());
    ASSERT_TRUE(history.Add("Radyo", "Yeni", kChristmas));
    EXPECT_EQ(ReadHistoryText(ReadWholeFile(path)).size(), 1u);
    if (!c.bytes.empty()) {
      EXPECT_TRUE(ReadWholeFile(path + ".bad", 8u << 20) == c.bytes);
    }
    // Read again, the new one is the history: nothing more is moved.
    SongHistory again(path);
    EXPECT_FALSE(again.Load());
    EXPECT_EQ(again.Entries().size(), 1u);
  }
  // An empty file, and no file, are an empty history.
  TempFolder folder;
  SongHistory none(folder.path() + "/melodivanta.hst");
  EXPECT_FALSE(none.Load());
  WriteFileAtomically(folder.path() + "/melodivanta.hst", "\n");
  EXPECT_FALSE(none.Load());
  EXPECT_FALSE(FileExists(folder.path() + "/melodivanta.hst.bad"));
}

// A title adds one line at the end of the file; the file is written whole only when it must
// be: an older file (newest first), one grown to twice the capacity, a line cut short by a
// crash at its end.
TEST(SongHistory, ATitleIsAppendedAndTheFileWrittenWholeOnlyWhenItMustBe) {
  TempFolder folder;
  const std::string path = folder.path() + "/melodivanta.hst";
  WriteFileAtomically(path,
                      "2026-12-24T15:04:52Z\tRadyo\tİkinci\n"
                      "2026-12-24T15:03:52Z\tRadyo\tBirinci\n");
  SongHistory history(path);
  history.Load();
  ASSERT_TRUE(history.Add("Radyo", "Üçüncü", kChristmas + 60));
  EXPECT_EQ(ReadWholeFile(path),
            "# oldest first\n"
            "2026-12-24T15:03:52Z\tRadyo\tBirinci\n"
            "2026-12-24T15:04:52Z\tRadyo\tİkinci\n"
            "2026-12-24T15:05:52Z\tRadyo\tÜçüncü\n");
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  ASSERT_TRUE(history.Add("Radyo", "Dördüncü", kChristmas + 120));
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_EQ(after.st_ino, before.st_ino) << "appended, not replaced";
  EXPECT_TRUE(ReadWholeFile(path).ends_with("Üçüncü\n2026-12-24T15:06:52Z\tRadyo\tDördüncü\n"));

  // A crash in the middle of a line: the cut line is neither read nor kept.
  {
    std::ofstream torn(path, std::ios::app);
    torn << "2026-12-24T15:07:52Z\tRadyo\tBeşi";
  }
  SongHistory reread(path);
  reread.Load();
  EXPECT_EQ(reread.Entries().front().title, "Dördüncü");
  ASSERT_TRUE(reread.Add("Radyo", "Beşinci", kChristmas + 240));
  EXPECT_TRUE(ReadWholeFile(path).ends_with("Dördüncü\n2026-12-24T15:08:52Z\tRadyo\tBeşinci\n"));

  // Twice the capacity of lines in the file: written whole, the newest kCapacity kept.
  for (int i = 0; i < 2 * static_cast<int>(SongHistory::kCapacity); ++i)
    reread.Add("Radyo", "Song " + std::to_string(i), kChristmas + 300 + i);
  const std::string text = ReadWholeFile(path);
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  EXPECT_LT(lines, 2 * SongHistory::kCapacity);
  SongHistory last(path);
  last.Load();
  EXPECT_EQ(last.Entries(), reread.Entries());
  EXPECT_EQ(last.Entries().front().title, "Song 999");
}

TEST(SongHistory, AProcessKilledWhileSavingLeavesAWholeHistory) {
  for (int round = 0; round < 5; ++round) {
    TempFolder folder;
    std::string path = folder.path() + "/melodivanta.hst";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // The child must never return into the test runner, so exceptions end here and _exit leaves
      // without running the parent's exit handlers.
      try {
        SongHistory history(path);
        for (int i = 0;; ++i) history.Add("Radyo", "Song " + std::to_string(i), kChristmas + i);
      } catch (...) {
      }
      ::_exit(1);
    }
    // The wait grows from 100 to 248 ms over the rounds, so the kill meets the writer at different
    // points.
    std::this_thread::sleep_for(std::chrono::milliseconds(100 + 37 * round));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Fails if the child ended by itself, since then no save was interrupted.
    ASSERT_TRUE(WIFSIGNALED(status));

    SongHistory history(path);
    history.Load();
    const auto& entries = history.Entries();
    ASSERT_FALSE(entries.empty());
    // Whole: every entry since the first, newest first, none torn or missing.
    int newest = std::stoi(entries.front().title.substr(5));
    // Numbering starts at 0, so a newest entry of Song 41 means 42 entries, up to the capacity.
    ASSERT_EQ(entries.size(), std::min<std::size_t>(newest + 1, SongHistory::kCapacity));
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].title, "Song " + std::to_string(newest - static_cast<int>(i)));
      EXPECT_EQ(entries[i].time, kChristmas + newest - static_cast<int>(i));
    }
    // A temporary file the killed writer left behind is never read as the history.
    folder.Write("melodivanta.hst.tmp-AbCdEf", "2026-12-24T15:04:52Z\tRadyo\tTorn");
    history.Add("Radyo", "After", kChristmas + newest + 1);
    SongHistory reread(path);
    reread.Load();
    EXPECT_EQ(reread.Entries().front().title, "After");
    EXPECT_EQ(reread.Entries().size(), std::min<std::size_t>(newest + 2, SongHistory::kCapacity));
  }
}

TEST(WebSearchAddress, PutsTheTitleIntoAWebAddressOnly) {
  struct Case {
    std::string pattern, title;
    std::optional<std::string> expected;
  } cases[] = {
      {"https://duckduckgo.com/?q=%s", "Sezen Aksu - Git",
       "https://duckduckgo.com/?q=Sezen%20Aksu%20-%20Git"},
      {"https://www.google.com/search?q=", "a&b=c#d",
       "https://www.google.com/search?q=a%26b%3Dc%23d"},
      {"HTTP://x/?q=%s&x=%s", "ş", "HTTP://x/?q=%C5%9F&x=%s"},
      {"file:///etc/passwd?%s", "x", std::nullopt},
      {"javascript:alert(1)//%s", "x", std::nullopt},
      {"/usr/bin/xterm %s", "x", std::nullopt},
  };
  // The first %s is replaced and a second stays; without one the title is appended. Patterns that
  // are not http or https give no address.
  for (const Case& c : cases)
    EXPECT_EQ(WebSearchAddress(c.pattern, c.title), c.expected) << c.pattern;
}

}  // namespace
}  // namespace mv
