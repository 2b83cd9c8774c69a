// The cookie file's check: which files are moved aside before the engine
// opens them, and that a file the engine wrote never is. The fixtures are
// real SQLite files made the way the engine makes them, then damaged.
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "lumarest/stores/cookie_file.h"

namespace lumarest::stores {
namespace {

namespace fs = std::filesystem;

// No file here is held by another program: the check need not wait.
constexpr std::chrono::milliseconds kNoWait{0};

constexpr const char* kEngineTable =
    "CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT, path TEXT, "
    "expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, isHttpOnly INTEGER, sameSite INTEGER)";
// The engine's own insert leaves lastAccessed NULL.
constexpr const char* kEngineRow =
    "INSERT INTO moz_cookies VALUES(NULL, 'session', 'member42', '127.0.0.1', '/', 4102444800, NULL, 0, 1, 0)";

class CookieFileTest : public ::testing::Test {
 public:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("lumarest-cookie-file-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = dir_ / "cookies.sqlite";
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Sql(const std::string& statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    const int code = sqlite3_exec(db, statements.c_str(), nullptr, nullptr, &error);
    EXPECT_EQ(code, SQLITE_OK) << (error != nullptr ? error : "") << " in " << statements;
    sqlite3_free(error);
    sqlite3_close(db);
  }

  void Bytes(const std::string& bytes) { std::ofstream(file_, std::ios::binary | std::ios::trunc) << bytes; }

  std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // An engine file with enough rows to span many pages.
  void ManyRows() {
    std::string sql = std::string("BEGIN;") + kEngineTable + ";";
    for (int i = 0; i < 300; ++i) {
      sql += "INSERT INTO moz_cookies VALUES(NULL, 'c" + std::to_string(i) + "', '" + std::string(200, 'v') +
             "', '127.0.0.1', '/', 4102444800, NULL, 0, 0, 0);";
    }
    Sql(sql + "COMMIT;");
  }

  fs::path dir_;
  fs::path file_;
};

struct Case {
  const char* what;
  std::function<void(CookieFileTest&)> make;
  CookieFileState state;
};

TEST_F(CookieFileTest, OnlyFilesTheEngineCannotReadAreDamaged) {
  using S = CookieFileState;
  const Case cases[] = {
      {"no file", [](CookieFileTest&) {}, S::Absent},
      {"an empty file", [](CookieFileTest& t) { t.Bytes(""); }, S::Sound},
      {"the engine's table and rows",
       [](CookieFileTest& t) { t.Sql(std::string(kEngineTable) + ";" + kEngineRow); }, S::Sound},
      {"many rows", [](CookieFileTest& t) { t.ManyRows(); }, S::Sound},
      {"an older engine's table, without sameSite",
       [](CookieFileTest& t) {
         t.Sql("CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT, value TEXT, host TEXT, path TEXT, "
               "expiry INTEGER, lastAccessed INTEGER, isSecure INTEGER, isHttpOnly INTEGER);"
               "INSERT INTO moz_cookies VALUES(NULL, 'a', 'b', 'h', '/', 4102444800, NULL, NULL, NULL)");
       },
       S::Sound},
      {"a database without the cookie table", [](CookieFileTest& t) { t.Sql("CREATE TABLE other (x)"); }, S::Sound},
      {"random bytes",
       [](CookieFileTest& t) {
         std::mt19937 bits(12);
         std::string noise(8192, '\0');
         for (char& c : noise) c = static_cast<char>(bits());
         t.Bytes(noise);
       },
       S::Damaged},
      {"a text file", [](CookieFileTest& t) { t.Bytes("cookies: none\n"); }, S::Damaged},
      {"cut in half",
       [](CookieFileTest& t) {
         t.ManyRows();
         fs::resize_file(t.file_, fs::file_size(t.file_) / 2);
       },
       S::Damaged},
      {"a row of NULLs (only an id)",
       [](CookieFileTest& t) { t.Sql(std::string(kEngineTable) + ";" + kEngineRow + ";" +
                                     "insert into moz_cookies (id) values (99)"); },
       S::Damaged},
      {"a row without an expiry",
       [](CookieFileTest& t) {
         t.Sql(std::string(kEngineTable) +
               ";INSERT INTO moz_cookies VALUES(NULL, 'a', 'b', 'h', '/', NULL, NULL, 0, 0, 0)");
       },
       S::Damaged},
      {"a row without a path",
       [](CookieFileTest& t) {
         t.Sql(std::string(kEngineTable) +
               ";INSERT INTO moz_cookies VALUES(NULL, 'a', 'b', 'h', NULL, 4102444800, NULL, 0, 0, 0)");
       },
       S::Damaged},
      {"a row whose only NULL is sameSite",
       [](CookieFileTest& t) {
         t.Sql(std::string(kEngineTable) +
               ";INSERT INTO moz_cookies VALUES(NULL, 'a', 'b', 'h', '/', 4102444800, 1700000000, 0, 0, NULL)");
       },
       S::Damaged},
      {"a row whose NULLs are only in columns the engine checks itself",
       [](CookieFileTest& t) {
         t.Sql(std::string(kEngineTable) +
               ";INSERT INTO moz_cookies VALUES(NULL, 'a', 'b', 'h', '/', 4102444800, NULL, NULL, NULL, 0)");
       },
       S::Sound},
      {"a cookie table of other columns",
       [](CookieFileTest& t) { t.Sql("CREATE TABLE moz_cookies (id INTEGER PRIMARY KEY, name TEXT)"); }, S::Damaged},
      {"a folder in the file's place", [](CookieFileTest& t) { fs::create_directory(t.file_); }, S::Damaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove_all(file_);
    c.make(*this);
    const std::string before = fs::is_regular_file(file_) ? Read(file_) : "";
    const CookieFileCheck check = CheckCookieFile(file_, kNoWait);
    EXPECT_EQ(check.state, c.state) << check.reason;
    EXPECT_EQ(check.state == S::Damaged || check.state == S::Undecided, !check.reason.empty());
    // Looking changes nothing.
    if (fs::is_regular_file(file_)) {
      EXPECT_EQ(Read(file_), before);
    }
  }
}

// A file another program holds locked for longer than the check waits is
// not damaged: it stays.
TEST_F(CookieFileTest, AFileLockedByAnotherProgramIsLeftAlone) {
  Sql(std::string(kEngineTable) + ";" + kEngineRow);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  const CookieFileCheck check = CheckCookieFile(file_, std::chrono::milliseconds(100));
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  EXPECT_EQ(check.state, CookieFileState::Undecided) << check.reason;
}

// A file another program holds only a moment, well within the check's
// wait, is looked at once it is let go.
TEST_F(CookieFileTest, AFileLockedAMomentIsCheckedOnceItIsLetGo) {
  Sql(std::string(kEngineTable) + ";" + kEngineRow);
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(holder, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
  // The other program: it lets go of the file a moment after the check
  // has begun to wait for it.
  std::thread other([holder] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  });
  const CookieFileCheck check = CheckCookieFile(file_, std::chrono::seconds(60));
  other.join();
  sqlite3_close(holder);
  EXPECT_EQ(check.state, CookieFileState::Sound) << check.reason;
}

// The file and its journal move together to a dated name that is not yet
// taken; their bytes are kept, and nothing of them is left in the old place.
TEST_F(CookieFileTest, MovingAsideKeepsTheFileAndItsJournalUnderADatedName) {
  for (int round = 1; round <= 2; ++round) {
    Bytes("damaged " + std::to_string(round));
    std::ofstream(file_.string() + "-journal") << "journal " << round;
    std::error_code error;
    const fs::path moved = MoveAside(file_, "2026-12-19", error);
    ASSERT_FALSE(error) << error.message();
    const std::string want = (dir_ / "cookies.sqlite.damaged-2026-12-19").string() + (round == 1 ? "" : "-2");
    EXPECT_EQ(moved.string(), want);
    EXPECT_EQ(Read(moved), "damaged " + std::to_string(round));
    EXPECT_EQ(Read(moved.string() + "-journal"), "journal " + std::to_string(round));
    EXPECT_FALSE(fs::exists(file_));
    EXPECT_FALSE(fs::exists(file_.string() + "-journal"));
  }
}

}  // namespace
}  // namespace lumarest::stores
