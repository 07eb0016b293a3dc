// SPDX-FileCopyrightText: 2026 The Kestrel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "SharedCalendar.h"

#include "DateAt.h"
#include "ICalendar.h"
#include "ScopedEnvironment.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrel {
namespace {

TEST(CalendarAddressTest, HttpsOrLoopbackHttpWithoutUserInfo)
{
    // clang-format off
    const struct { const char* address; const char* problem; } cases[] = {
        {"https://cloud.example.org/remote.php/dav/calendars/alice/project/", nullptr},
        {"HTTPS://Cloud.Example.org:8443/cal/", nullptr},
        {"http://127.0.0.1:5232/team/project/", nullptr},
        {"http://127.1.2.3/cal/", nullptr},
        {"http://localhost:5232/cal/", nullptr},
        {"http://[::1]:5232/cal/", nullptr},
        {"http://example.org/cal/", "use https://"},
        {"http://127.0.0.1.example.org/cal/", "use https://"},
        {"http://128.0.0.1/cal/", "use https://"},
        {"http://127.+0.0.1/cal/", "use https://"},
        {"http://127.0.0.1.1/cal/", "use https://"},
        {"ftp://example.org/cal/", "must begin with https://"},
        {"cloud.example.org/cal/", "must begin with https://"},
        {"https://alice:secret@cloud.example.org/cal/", "must not hold a user name or password"},
        {"https://alice@cloud.example.org/cal/", "must not hold a user name or password"},
        {"https:///cal/", "names no server"},
    };
    // clang-format on
    for (const auto& c : cases) {
        const std::optional<std::string> problem = CalendarAddressProblem(c.address);
        if (c.problem == nullptr) {
            EXPECT_FALSE(problem) << c.address << ": " << problem.value_or("");
        } else {
            ASSERT_TRUE(problem) << c.address;
            EXPECT_NE(problem->find(c.problem), std::string::npos) << c.address << ": " << *problem;
        }
    }
    EXPECT_EQ(AddressHost("https://Cloud.Example.org:8443/cal/"), "cloud.example.org");
    EXPECT_EQ(AddressHost("http://[::1]:5232/cal/"), "[::1]");
}

// The password file is checked on the file opened: its owner and its permission bits. The checks
// hold for root too, who could read any file.
TEST(PasswordFileTest, OnlyTheOwnersPrivateFileIsRead)
{
    test::TempDir dir;
    const std::filesystem::path file = dir / "password";
    std::ofstream(file) << "s3cret\r\nsecond line\n";
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    PasswordFileReading reading = ReadPasswordFile(file);
    ASSERT_TRUE(reading.password) << reading.problem;
    EXPECT_EQ(*reading.password, "s3cret");

    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    reading = ReadPasswordFile(file);
    EXPECT_FALSE(reading.password);
    EXPECT_NE(reading.problem.find("chmod 600"), std::string::npos);

    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        reading = ReadPasswordFile(file);
        EXPECT_FALSE(reading.password);
        EXPECT_NE(reading.problem.find("belongs to another user"), std::string::npos);
    }
    EXPECT_NE(ReadPasswordFile(dir / "missing").problem.find("cannot be opened"), std::string::npos);
    EXPECT_NE(ReadPasswordFile(dir.path()).problem.find("no regular file"), std::string::npos);
}

TEST(SharedCalendarObjectTest, TheTargetIsMarkedAndEachEventIsOneObject)
{
    const long long review = DayNumber(test::At(2027, 1, 5));
    const std::string target = SharedCalendarObject(kSharedTargetUid, DayNumber(test::At(2027, 1, 1)),
                                                    TargetSummary(""), "20261207T120000Z", true);
    EXPECT_NE(target.find("DTSTART;VALUE=DATE:20270101\r\n"), std::string::npos) << target;
    EXPECT_NE(target.find("X-KESTREL-TARGET:TRUE\r\n"), std::string::npos);
    const std::string uid = MilestoneUid(review, "Review");
    const std::string milestone = SharedCalendarObject(uid, review, "Review", "20261207T120000Z", false);
    EXPECT_TRUE(milestone.starts_with("BEGIN:VCALENDAR\r\n"));
    EXPECT_TRUE(milestone.ends_with("END:VEVENT\r\nEND:VCALENDAR\r\n"));
    EXPECT_EQ(milestone.find("X-KESTREL-TARGET"), std::string::npos);
    EXPECT_EQ(EventResourceName(uid), "milestone-46392-" + uid.substr(16, 16) + "%40kestrel.ics");
}

TEST(SyncStatePathTest, OnePerCountdownCalendarAndUser)
{
    test::TempDir dir;
    test::ScopedEnvironment env("XDG_STATE_HOME", dir.path().string());
    const std::filesystem::path one = SyncStatePath("/home/a/.config/kestrel/KESTREL.INI", "https://a/cal/", "al");
    EXPECT_EQ(one.parent_path(), dir / "kestrel");
    EXPECT_NE(one, SyncStatePath("/home/a/.config/kestrel/countdowns/Launch.INI", "https://a/cal/", "al"));
    EXPECT_NE(one, SyncStatePath("/home/a/.config/kestrel/KESTREL.INI", "https://b/cal/", "al"));
    EXPECT_NE(one, SyncStatePath("/home/a/.config/kestrel/KESTREL.INI", "https://a/cal/", "bo"));
}

TEST(SyncRecordTest, ReadsWhatItWroteAndNothingElse)
{
    test::TempDir dir;
    for (const SyncRecord& record : {SyncRecord{true, "2026-12-07T21:00:00", ""},
                                     SyncRecord{false, "2026-12-07T21:02:00", "the server's store is full (507)"}}) {
        std::ofstream(dir / "record", std::ios::trunc) << SyncRecordText(record);
        EXPECT_EQ(ReadSyncRecord(dir / "record"), record);
    }
    std::ofstream(dir / "record", std::ios::trunc) << "maybe\t2026\n";
    EXPECT_FALSE(ReadSyncRecord(dir / "record"));
    EXPECT_FALSE(ReadSyncRecord(dir / "missing"));
    // A line break in the error cannot make a second record line.
    EXPECT_EQ(SyncRecordText({false, "t", "one\ntwo"}), "error\tt\tone two\n");
}

} // namespace
} // namespace kestrel
