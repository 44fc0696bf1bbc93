// The copy a restore keeps of the year file carries a name the program made: a killed restore's copy
// goes with the next log-on or the next restore, a user's file named like it is never touched, and a
// restore that a full disk refuses names the file.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "admin/backup_restore.h"
#include "core/kw_mdb_bak.h"
#include "platform/scripted_prompt.h"
#include "shell/logon_fixture.h"

namespace {

namespace fs = std::filesystem;
using Texts = std::vector<std::string>;

// A prompt that ends its process the moment a restore asks whether to keep a backup of another file.
class KillingPrompt : public platform::ScriptedPrompt {
  public:
    platform::Answer show(const platform::Message& message) override {
        if (message.text.starts_with("当前数据文件的标识码为")) ::raise(SIGKILL);
        return platform::Answer::Yes;
    }
};

std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct LeftSafetyCopy : ::testing::Test {
    logontest::ScriptedLogOnApp app;
    logontest::ScopedHome home{app};
    test::AccountSet set{app, 2006};
    platform::ScopedScriptedPrompt prompt;
    std::string dump;
    // The user's own files beside the year file, named as the program's copies are or were.
    Texts users;

    void SetUp() override {
        app.answers.push_back(logontest::ScriptedLogOnApp::choose(set.yearFile(), "101"));
        ASSERT_TRUE(app.LogOn(false));
        app.GetYearDatabase()->execute("UPDATE SYSTAB SET AN='OLD'", platform::dbFailOnError);
        app.GetDataFile().GetIdentityCode(true);
        dump = set.folder() + "/甲20070305_2006_yqd.bak";
        ASSERT_TRUE(CKwMDBBak(app.GetYearDatabase()).WriteFile(dump));
        // The year file is another file than the one dumped now: a restore asks before it goes on.
        app.GetYearDatabase()->execute("UPDATE SYSTAB SET NA='乙', AN='NEW'", platform::dbFailOnError);
        app.GetDataFile().GetIdentityCode(true);
        users = {set.yearFile() + ".restore", set.yearFile() + ".restore.aB3dE9"};
        for (const std::string& file : users)
            std::ofstream(file) << "the user's " << file;
    }

    // 操作环境注册 again, as the same operator on the same file.
    void LogOnAgain() {
        app.answers.push_back(logontest::ScriptedLogOnApp::choose(set.yearFile(), "101"));
        ASSERT_TRUE(app.LogOn(true));
    }

    // The files beside the year file that are neither the user's nor the year file, its dump or what
    // a log-on keeps beside it.
    Texts Left() {
        Texts left;
        for (const fs::directory_entry& entry : fs::directory_iterator(set.folder())) {
            const std::string path = entry.path().string();
            if (path.starts_with(set.yearFile() + ".") && std::ranges::find(users, path) == users.end())
                left.push_back(path);
        }
        return left;
    }

    void ExpectUsersFilesKept() {
        for (const std::string& file : users)
            EXPECT_EQ(Bytes(file), "the user's " + file);
    }

    // A restore in a process of its own that is killed while it asks about the backup.
    void KilledRestore() {
        const pid_t child = fork();
        ASSERT_NE(child, -1);
        if (child == 0) {
            KillingPrompt killing;
            platform::installPrompt(&killing);
            // The child works through a connection of its own.
            if (!app.GetDataFile().Open(set.yearFile(), "101", false, "yqd")) _exit(3);
            RestoreYearFile(app, dump);
            _exit(2);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit " << WEXITSTATUS(status);
        const Texts left = Left();
        ASSERT_EQ(left.size(), 1u);
        EXPECT_TRUE(left.front().starts_with(set.yearFile() + ".restore."));
        EXPECT_GE(fs::file_size(left.front()), fs::file_size(set.yearFile()) / 2)
            << "a copy of the year file";
    }
};

TEST_F(LeftSafetyCopy, AKilledRestoresCopyGoesWithTheNextLogOnOrRestoreAndNoUsersFileIsTouched) {
    for (const bool byLogOn : {true, false}) {
        SCOPED_TRACE(byLogOn ? "the next log-on" : "the next restore");
        KilledRestore();
        ExpectUsersFilesKept();
        EXPECT_EQ(GetSqlText(app.GetYearDatabase(), "Select NA From SYSTAB"), "乙")
            << "the killed restore changed nothing";
        if (byLogOn) {
            LogOnAgain();
        } else {
            prompt.queueAnswer(platform::Answer::No);
            EXPECT_FALSE(RestoreYearFile(app, dump));
        }
        EXPECT_EQ(Left(), Texts{});
        ExpectUsersFilesKept();
    }
}

// The rebuild fails for want of room in the year file: the user learns which file, and the old data
// stay with no copy left.
TEST_F(LeftSafetyCopy, ARestoreAFullDiskRefusesNamesTheFile) {
    CDaoDatabase& db = *app.GetYearDatabase();
    // A backup larger than the year file is now, whose disk then has no room to grow.
    db.execute(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<2000) "
        "INSERT INTO KwFormList(nFlag,nForm,sFna,nOpen,nTopNum) SELECT 7777,i,hex(randomblob(90)),0,0 FROM n",
        platform::dbFailOnError);
    ASSERT_TRUE(CKwMDBBak(&db).WriteFile(dump));
    db.execute("DELETE FROM KwFormList WHERE nFlag=7777", platform::dbFailOnError);
    db.execute("VACUUM", platform::dbFailOnError);
    db.execute("PRAGMA max_page_count=" + std::to_string(GetSqlLong(&db, "PRAGMA page_count")),
               platform::dbFailOnError);
    EXPECT_FALSE(RestoreYearFile(app, dump));
    const Texts told = prompt.texts();
    EXPECT_TRUE(std::ranges::any_of(told, [&](const std::string& text) {
        return text.find("\n文件：" + set.yearFile()) != std::string::npos;
    })) << testing::PrintToString(told);
    EXPECT_EQ(GetSqlLong(&db, "Select Count(*) From KwFormList Where nFlag=7777"), 0);
    EXPECT_EQ(GetSqlText(&db, "Select NA From SYSTAB"), "乙");
    EXPECT_EQ(Left(), Texts{});
    ExpectUsersFilesKept();
}

}  // namespace
