#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "app/instance_guard.h"
#include "unit/temp_folder.h"

namespace mv {
namespace {

using testing::TempFolder;
namespace fs = std::filesystem;

// The socket's folder is one only the user may enter, found by lstat: a folder another user made
// first, or a link, is never taken.
TEST(InstanceGuard, TheSocketFolderIsTheUsersAloneAndNeverALink) {
  TempFolder temp;
  const uid_t me = ::getuid();
  const std::string runtime = temp.path() + "/runtime";
  const std::string open = temp.path() + "/open";
  const std::string elsewhere = temp.path() + "/elsewhere";
  fs::create_directories(runtime);
  fs::create_directories(open);
  fs::create_directories(elsewhere);
  ::chmod(runtime.c_str(), 0700);
  ::chmod(open.c_str(), 0777);
  ::symlink(runtime.c_str(), (temp.path() + "/link").c_str());
  const std::string own = temp.path() + "/melodivanta-" + std::to_string(me);

  EXPECT_EQ(PrivateSocketFolder(runtime, temp.path(), me), runtime);
  // A runtime folder others may write to, a link or none: a 0700 folder of our own in /tmp.
  for (const std::string& unsafe : {open, temp.path() + "/link", std::string()}) {
    EXPECT_EQ(PrivateSocketFolder(unsafe, temp.path(), me), own) << unsafe;
    struct stat st {};
    ASSERT_EQ(::lstat(own.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
  }
  // The name in /tmp taken by a link, or by a folder others may enter: no socket at all.
  fs::remove(own);
  ::symlink(elsewhere.c_str(), own.c_str());
  EXPECT_EQ(PrivateSocketFolder("", temp.path(), me), std::nullopt);
  fs::remove(own);
  fs::create_directory(own);
  ::chmod(own.c_str(), 0755);
  EXPECT_EQ(PrivateSocketFolder("", temp.path(), me), std::nullopt);
  // Another user's folder.
  fs::remove(own);
  fs::create_directory(own);
  ::chmod(own.c_str(), 0700);
  if (me == 0) {
    ASSERT_EQ(::chown(own.c_str(), 65534, 65534), 0);
    EXPECT_EQ(PrivateSocketFolder("", temp.path(), me), std::nullopt);
  }
  // The runtime folder is judged as the user's too.
  EXPECT_EQ(PrivateSocketFolder(runtime, temp.path(), me + 1), std::nullopt);
}

TEST(InstanceGuard, OneDataFolderHasOneSocketPath) {
  const std::string a = InstanceSocketPath("/run/user/1000", "/home/ayse/.local/share/melodivanta");
  EXPECT_EQ(a, InstanceSocketPath("/run/user/1000", "/home/ayse/.local/share/melodivanta/"));
  EXPECT_EQ(a, InstanceSocketPath("/run/user/1000", "/home/ayse/.local/share/./melodivanta"));
  EXPECT_NE(a, InstanceSocketPath("/run/user/1000", "/home/ayse/portable"));
  EXPECT_TRUE(a.starts_with("/run/user/1000/melodivanta-"));
  EXPECT_EQ(a.size(), std::string("/run/user/1000/melodivanta-").size() + 16);
}

TEST(InstanceGuard, ThePeerIsKnownByItsUser) {
  int pair[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
  EXPECT_TRUE(PeerRunsAs(pair[0], ::getuid()));
  EXPECT_FALSE(PeerRunsAs(pair[0], ::getuid() + 1));
  ::close(pair[0]);
  ::close(pair[1]);
  EXPECT_FALSE(PeerRunsAs(-1, ::getuid()));
}

TEST(InstanceGuard, OneStartHoldsTheLockAtATime) {
  TempFolder temp;
  const std::string file = temp.path() + "/melodivanta.lock";
  auto first = std::make_unique<StartLock>(file);
  ASSERT_TRUE(first->Held());
  auto began = std::chrono::steady_clock::now();
  StartLock waited(file, 200);
  EXPECT_FALSE(waited.Held());
  EXPECT_GE(std::chrono::steady_clock::now() - began, std::chrono::milliseconds(200));
  first.reset();
  StartLock next(file, 200);
  EXPECT_TRUE(next.Held());
}

}  // namespace
}  // namespace mv
