// SPDX-FileCopyrightText: 2026 The Kestrel developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "ElasticPanel.h"
#include "IndexTab.h"
#include "MonthView.h"
#include "ProgramFixture.h"
#include "OptionsDialog.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <sstream>

namespace kestrel::test {
namespace {

class OptionsTest : public ProgramFixture
{
protected:
    void TearDown() override
    {
        options.reset(); // a child of the toolbar: it goes first
        ProgramFixture::TearDown();
    }

    OptionsDialog& Open()
    {
        options.reset();
        if (!toolbar) {
            StartToolbar();
        }
        options = std::make_unique<OptionsDialog>(*program);
        return *options;
    }

    CountdownOptionsPage& countdown() { return *options->countdownPage(); }

    // Chooses an item of the preset box as a click in its list does.
    void Choose(const QString& preset)
    {
        QComboBox* box = countdown().presetBox();
        const int index = box->findText(preset);
        ASSERT_GE(index, 0) << preset.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }

    // The keys of the settings file in the order they stand, each after its section.
    std::vector<std::string> Keys() const
    {
        std::vector<std::string> keys;
        std::istringstream lines(ReadSettings());
        for (std::string line; std::getline(lines, line);) {
            if (line.empty()) {
                continue;
            }
            keys.push_back(line.starts_with('[') ? line : line.substr(0, line.find('=')));
        }
        return keys;
    }

    std::string Described(const ProgramSettings& s) const
    {
        std::string text = s.TargetYear + "|" + s.TargetMonth + "|" + s.TargetDay + "|" + s.TargetType + "|" +
                           s.CaptionOption + "|" + s.CountDownFile + "|" + std::to_string(s.ContinuousSave) + "|" +
                           s.FileBeforeText + "|" + s.FileAfterText + "|" + s.ProjectTitle + "|" + s.ProjectFile;
        for (const UnitText& unit : s.unitTexts.units) {
            text += "|" + unit.before + "|" + unit.after;
        }
        return text;
    }

    // Gives every control of the dialog a new value.
    void ChangeEverything()
    {
        Choose("Y3K");
        countdown().CboCountOptions()->setCurrentIndex(9);
        countdown().dayTypeBox()->setEditText("WorkDays");
        for (QLineEdit* box : options->findChildren<QLineEdit*>()) {
            // The date, the time and the reminder days take only their own kind of text.
            if (box->objectName().startsWith("txt", Qt::CaseInsensitive) && box != countdown().targetDateEdit() &&
                box != countdown().targetTimeEdit() && !options->morePage()->isAncestorOf(box)) {
                box->setText(box->objectName() + "!");
            }
        }
        options->filePage()->continuousSaveBox()->setChecked(true);
    }

    std::unique_ptr<OptionsDialog> options;
};

TEST_F(OptionsTest, LoadShowsTheSettingsAndSetsTheOpenFlag)
{
    WriteSettings("[Target Date]\nTarget_Year=2028\nTarget_Month=3\nTarget_Day=15\nTarget_Type=WorkDays\n"
                  "Caption_option=dd:hh\n[File Options]\nContinuous_Save=1\nCount_Down_File=/srv/count.txt\n"
                  "File Before Text=Only \nProject File=/srv/m.txt\nSS After Text=secs\nCompany Logo=ACME Corp\n");
    OptionsDialog& dialog = Open();
    const OptionsValues v = dialog.values();
    EXPECT_EQ(dialog.windowTitle(), "Countdown Options");
    EXPECT_EQ(v.targetDateText, "Mar 15, 2028");
    EXPECT_EQ(v.presetText, "");
    EXPECT_EQ(v.settings.CaptionOption, "dd:hh");
    EXPECT_EQ(v.settings.TargetType, "WorkDays");
    EXPECT_EQ(v.settings.CountDownFile, "/srv/count.txt");
    EXPECT_EQ(v.settings.ContinuousSave, 1);
    EXPECT_EQ(v.settings.FileBeforeText, "Only");
    EXPECT_EQ(v.settings.FileAfterText, "(Eastern Standard Time)");
    EXPECT_EQ(v.settings.ProjectTitle, "Year 2000 Conversion Project");
    EXPECT_EQ(v.settings.ProjectFile, "/srv/m.txt");
    EXPECT_EQ(v.settings.unitTexts.units[1].after, "WorkDays") << "DD After Text follows the day type";
    EXPECT_EQ(v.settings.unitTexts.units[4].after, "secs");
    EXPECT_EQ(v.companyLogo, "ACME Corp");
    EXPECT_EQ(dialog.filePage()->unitBox(9)->objectName(), "txtAfterSS");

    const auto items = [](QComboBox* box) {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i) {
            texts << box->itemText(i);
        }
        return texts;
    };
    EXPECT_EQ(items(countdown().presetBox()),
              (QStringList{"Y2K", "Y3K", "Now", "Next Christmas", "Next New Year", "2000 Summer Olympics",
                           "2002 Winter Olympics", "Spouse's Birthday", "Anniversary", "Special Date"}));
    EXPECT_EQ(items(countdown().CboCountOptions()),
              (QStringList{"yy", "yy:dd", "yy:dd:hh", "yy:dd:hh:mm", "yy:dd:hh:mm:ss", "dd", "dd:hh", "dd:hh:mm",
                           "dd:hh:mm:ss", "hh", "hh:mm", "hh:mm:ss"}));
    EXPECT_EQ(items(countdown().dayTypeBox()), (QStringList{"Days", "WorkDays"}));

    EXPECT_TRUE(toolbar->openFlag(Button::Options));
    EXPECT_EQ(program->windows.find("frmOptions"), &dialog);
    EXPECT_TRUE(countdown().MonthView1()->isHidden());
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(OptionsTest, ControlsCarryTheirCaptionsAndAccessKeys)
{
    OptionsDialog& dialog = Open();
    const struct
    {
        const char* name;
        int index;
        const char* caption;
    } controls[] = {
        {"Command1", 4, "&Ok"},
        {"Command1", 0, "Cancel"},
        {"Command1", 1, "&Apply"},
        {"Command1", 3, "Browse"},
        {"Command3", -1, "&Cal..."},
        {"Frame1", -1, "&Select Target Date:"},
        {"Frame3", -1, "Other Options"},
        {"Frame4", -1, "Project/Milestone Options"},
        {"Label1", -1, "Se&lect Caption Options:"},
        {"Label2", -1, "Select D&ay Type:"},
        {"Label4", -1, "Preset Target Dates:"},
        {"Label13", -1, "&Company Name"},
        {"Label7", -1, "&Enter Project Title"},
        {"Label8", -1, "&Milestone File Location"},
        {"Label3", -1, "&Save To:"},
        {"Label12", -1, "Select options for text appearing in Countdown File"},
        {"chkContinuous", -1, "  T&urn Continuous Countdown File Save On"},
    };
    for (const auto& c : controls) {
        QWidget* found = nullptr;
        for (QWidget* w : dialog.findChildren<QWidget*>(c.name)) {
            if (c.index < 0 || w->property("Index") == c.index) {
                found = w;
            }
        }
        ASSERT_NE(found, nullptr) << c.name << c.index;
        const QVariant text = found->property(qobject_cast<QGroupBox*>(found) ? "title" : "text");
        EXPECT_EQ(text.toString(), c.caption) << c.name << c.index;
    }
    for (const char* name : {"txtTargetDate", "txtCompanyName", "txtProjectName", "txtMileStoneFileName", "txtSaveFile",
                             "txtBeforeDate", "txtAfterDate", "txtBeforeYY", "TxtAfterYY", "txtBeforedd", "txtAfterDD",
                             "txtBeforeHh", "txtAfterHH", "txtBeforemm", "txtAfterMm", "txtBeforeSs", "txtAfterSS"}) {
        EXPECT_NE(dialog.findChild<QLineEdit*>(name), nullptr) << name;
    }
    EXPECT_EQ(dialog.pages()->captions(),
              "Countdown Options|Project Planning Options|Web/Text file Options|More Options");
    EXPECT_EQ(dialog.filePage()->textPages()->captions(), "Before Date|After Date|Before / After Intervals");
    EXPECT_EQ(dialog.exitAction()->text(), "&Exit");
    EXPECT_EQ(dialog.exitAction()->objectName(), "mnuClose");
}

TEST_F(OptionsTest, ApplyWritesEveryKeyInOrderAndUpdatesTheProgramSettings)
{
    OptionsDialog& dialog = Open();
    EXPECT_EQ(dialog.projectPage()->companyEdit()->text(), "URL:https://kestrel-countdown.org");
    ChangeEverything();
    dialog.projectPage()->companyEdit()->setText("URL:https://kestrel-countdown.org");
    dialog.filePage()->unitBox(0)->setText("");
    dialog.button(OptionsDialog::Button::Apply)->click();

    EXPECT_EQ(Keys(), (std::vector<std::string>{
                          "[Target Date]",   "Target_Year",    "Target_Month",    "Target_Day",      "Caption_option",
                          "Target_Type",     "[File Options]", "Count_Down_File", "Continuous_Save", "File Before Text",
                          "File After Text", "Project Title",  "Project File",    "YY Before Text",  "YY After Text",
                          "DD Before Text",  "DD After Text",  "HH Before Text",  "HH After Text",   "MM Before Text",
                          "MM After Text",   "SS Before Text", "SS After Text",   "Company Logo"}));
    EXPECT_EQ(Setting("Target Date", "Target_Year"), "3000");
    EXPECT_EQ(Setting("Target Date", "Target_Month"), "1");
    EXPECT_EQ(Setting("Target Date", "Target_Day"), "1");
    EXPECT_EQ(Setting("Target Date", "Caption_option"), "hh");
    EXPECT_EQ(Setting("File Options", "Continuous_Save"), "1");
    EXPECT_EQ(Setting("File Options", "YY Before Text"), "") << "an empty box writes an empty value";
    EXPECT_EQ(Setting("File Options", "Company Logo"), "URL:https://kestrel-countdown.org");
    EXPECT_EQ(Described(program->ProgramSettings),
              "3000|1|1|WorkDays|hh|txtSaveFile!|1|txtBeforeDate!|txtAfterDate!|txtProjectName!|"
              "txtMileStoneFileName!||TxtAfterYY!|txtBeforedd!|txtAfterDD!|txtBeforeHh!|txtAfterHH!|txtBeforemm!|"
              "txtAfterMm!|txtBeforeSs!|txtAfterSS!");

    const std::string once = ReadSettings();
    dialog.button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(ReadSettings(), once);
    EXPECT_EQ(program->windows.find("frmOptions"), &dialog) << "Apply leaves the dialog open";
    EXPECT_TRUE(toolbar->openFlag(Button::Options));
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

// Apply writes the keys the settings tables name, in the tables' order: the fields, the unit texts
// by their pattern, then the company text.
TEST_F(OptionsTest, ApplyWritesTheKeysOfTheSettingsTablesInTheirOrder)
{
    OptionsDialog& dialog = Open();
    dialog.button(OptionsDialog::Button::Apply)->click();
    std::vector<std::string> expected;
    const char* section = nullptr;
    const auto add = [&](const char* keySection, const std::string& key) {
        if (section == nullptr || std::string_view(section) != keySection) {
            section = keySection;
            expected.push_back(std::string("[") + keySection + "]");
        }
        expected.push_back(key);
    };
    for (const ProgramField& field : kProgramFields) {
        if (field.key.write == WriteRule::Always) {
            add(field.key.section, field.key.key);
        }
    }
    for (std::size_t unit = 0; unit < kUnitKeys.size(); ++unit) {
        add(kFileOptionsSection, UnitTextKeyOf(unit, false).key);
        add(kFileOptionsSection, UnitTextKeyOf(unit, true).key);
    }
    add(setting::CompanyLogo.section, setting::CompanyLogo.key);
    EXPECT_EQ(Keys(), expected) << "keys written only when changed stay out of an unchanged Apply";
}

TEST_F(OptionsTest, ApplyThatCannotWriteSaysSoOnceAndTheNextApplyWritesEveryKey)
{
    OptionsDialog& dialog = Open();
    ChangeEverything();
    // The settings file's folder is a file: no write can succeed, even for root.
    std::filesystem::remove_all(dir / "config");
    WriteFile(dir / "config", "not a folder");
    dialog.button(OptionsDialog::Button::Apply)->click();

    ASSERT_EQ(dialogs.messages().size(), 1) << dialogs.messages().join("|").toStdString();
    EXPECT_TRUE(dialogs.messages()[0].contains(QString::fromStdString(settingsPath().string())))
        << dialogs.messages()[0].toStdString();
    EXPECT_EQ(program->ProgramSettings.TargetYear, "3000") << "the choice stays in memory";

    std::filesystem::remove(dir / "config");
    std::filesystem::create_directories(dir / "config");
    dialog.button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(dialogs.messages().size(), 1);
    EXPECT_EQ(Keys().size(), 24u) << ReadSettings();
    EXPECT_EQ(Setting("Target Date", "Target_Year"), "3000");
}

// The target time beside the date: a time of day is stored, anything else is refused with one
// message, and without a time the file gains no key.
TEST_F(OptionsTest, TargetTimeIsStoredOnlyAsATimeOfDay)
{
    OptionsDialog& dialog = Open();
    dialog.button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(Setting("Target Date", "Target_Time"), "<missing>") << "no time, no key";

    countdown().targetTimeEdit()->setText("25:00");
    const std::string before = ReadSettings();
    dialog.button(OptionsDialog::Button::Ok)->click();
    EXPECT_EQ(program->windows.find("frmOptions"), &dialog) << "Ok keeps the dialog open when it refuses";
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains("H:MM or HH:MM"));
    EXPECT_EQ(ReadSettings(), before) << "nothing is written";

    countdown().targetTimeEdit()->setText(" 9:05 ");
    dialog.button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(Setting("Target Date", "Target_Time"), "9:05");
    EXPECT_EQ(program->ProgramSettings.TargetTime, "9:05");

    // A stored time shows in the box; emptied, the count goes back to midnight.
    Open();
    EXPECT_EQ(countdown().targetTimeEdit()->text(), "9:05");
    countdown().targetTimeEdit()->clear();
    options->button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(Setting("Target Date", "Target_Time"), "");
    EXPECT_EQ(dialogs.messages().size(), 1);
}

TEST_F(OptionsTest, CountdownFileThatIsTheSettingsFileIsRefused)
{
    OptionsDialog& dialog = Open();
    WriteSettings("[Target Date]\nTarget_Year=2001\n");
    const std::string before = ReadSettings();
    for (const std::filesystem::path& path : {settingsPath(), dir / "config" / "." / "KESTREL.INI"}) {
        dialog.filePage()->countdownFileEdit()->setText(QString::fromStdString(path.string()));
        dialog.button(OptionsDialog::Button::Ok)->click();
        EXPECT_EQ(program->windows.find("frmOptions"), &dialog) << "Ok keeps the dialog open when it refuses";
    }
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages()[0].contains("Choose another file for the countdown"));
    EXPECT_EQ(ReadSettings(), before) << "nothing is written";
}

TEST_F(OptionsTest, MilestoneFileThatIsAnotherOwnFileIsRefused)
{
    OptionsDialog& dialog = Open();
    WriteSettings("[Target Date]\nTarget_Year=2001\n");
    std::filesystem::create_symlink(settingsPath(), dir / "link.txt");
    const std::string before = ReadSettings();
    dialog.filePage()->countdownFileEdit()->setText(QString::fromStdString((dir / "count.txt").string()));
    dialog.filePage()->calendarFileEdit()->setText(QString::fromStdString((dir / "feed.ics").string()));
    const struct
    {
        std::filesystem::path milestones;
        const char* names;
    } cases[] = {
        // clang-format off
        {settingsPath(),                      "is the settings file"},
        {dir / "link.txt",                    "is the settings file"},
        {dir / "." / "feed.ics",              "is the calendar feed"},
        // clang-format on
    };
    for (const auto& c : cases) {
        dialogs.clear();
        dialog.pages()->setCurrentTab(0);
        dialog.projectPage()->milestoneFileEdit()->setText(QString::fromStdString(c.milestones.string()));
        dialog.button(OptionsDialog::Button::Ok)->click();
        EXPECT_EQ(program->windows.find("frmOptions"), &dialog) << c.milestones;
        ASSERT_EQ(dialogs.messages().size(), 1) << c.milestones;
        EXPECT_TRUE(dialogs.messages()[0].contains(QLatin1String(c.names))) << dialogs.messages()[0].toStdString();
        EXPECT_TRUE(dialogs.messages()[0].contains("Choose another file for the milestones"));
        EXPECT_EQ(dialog.pages()->currentTab(), 1) << "the page of the milestone file is shown";
    }
    EXPECT_EQ(ReadSettings(), before) << "nothing is written";

    // The countdown file as the milestone file is refused from the countdown file's side.
    dialog.projectPage()->milestoneFileEdit()->setText(QString::fromStdString((dir / "count.txt").string()));
    dialog.button(OptionsDialog::Button::Apply)->click();
    EXPECT_TRUE(dialogs.messages().last().contains("is the milestone file"));
    EXPECT_EQ(ReadSettings(), before);

    // Emptied, the milestone file is mileston.txt in the data folder: accepted.
    dialog.projectPage()->milestoneFileEdit()->clear();
    dialog.button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(Setting("File Options", "Project File"), "");
}

TEST_F(OptionsTest, EveryWayOfClosingWithoutOkWritesNothing)
{
    const struct
    {
        const char* way;
        std::function<void(OptionsDialog&)> close;
    } ways[] = {
        {"Cancel", [](OptionsDialog& d) { d.button(OptionsDialog::Button::Cancel)->click(); }},
        {"&Exit", [](OptionsDialog& d) { d.exitAction()->trigger(); }},
        {"close box", [](OptionsDialog& d) { d.close(); }},
        {"Escape", [](OptionsDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }},
    };
    WriteSettings("[Target Date]\nTarget_Year=2001\n");
    for (const auto& w : ways) {
        OptionsDialog& dialog = Open();
        const std::string before = Described(program->ProgramSettings);
        dialog.show();
        ChangeEverything();
        w.close(dialog);
        EXPECT_EQ(ReadSettings(), "[Target Date]\nTarget_Year=2001\n") << w.way;
        EXPECT_EQ(Described(program->ProgramSettings), before) << w.way;
        EXPECT_FALSE(dialog.isVisible()) << w.way;
        EXPECT_FALSE(toolbar->openFlag(Button::Options)) << w.way;
        EXPECT_FALSE(program->windows.contains("frmOptions")) << w.way;
    }
}

TEST_F(OptionsTest, PersonalDateAnsweredIn2027IsStoredForNextYear)
{
    clock.set(PackDateTime(2027, 5, 10, 8, 0, 0));
    OptionsDialog& dialog = Open();
    dialogs.answerInputBox("Mar 15");
    Choose("Spouse's Birthday");
    ASSERT_EQ(dialogs.shown().size(), 1u);
    EXPECT_EQ(dialogs.shown()[0].title, "Spouses Birthday Target Date");
    EXPECT_EQ(dialogs.shown()[0].detail, "May 10") << "offered: today's month and day";
    EXPECT_EQ(countdown().targetDateEdit()->text(), "Mar 15,2028");

    dialog.button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(Setting("Target Date", "Target_Year"), "2028");
    EXPECT_EQ(Setting("Target Date", "Target_Month"), "3");
    EXPECT_EQ(Setting("Target Date", "Target_Day"), "15");
    EXPECT_EQ(Setting("Target Date", "Spouses Birthdate"), "Mar 15");

    // A day picked afterwards is remembered under the preset that the box still shows.
    countdown().showPicker(PackDate(2028, 6, 2));
    emit countdown().MonthView1()->dateClicked(PackDate(2028, 6, 2));
    EXPECT_EQ(countdown().presetText(), "Spouse's Birthday");
    dialog.button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(Setting("Target Date", "Spouses Birthdate"), "Jun 02");
    EXPECT_TRUE(dialogs.messages().isEmpty());
}

TEST_F(OptionsTest, FailedPersonalEntryRestoresThePreviousTargetAndStoresNoKey)
{
    const struct
    {
        const char* name;
        QStringList answers;
    } cases[] = {{"not a date twice", {"Feb 30", "Feb 30"}}, {"cancel at the first prompt", {}}};
    for (const auto& c : cases) {
        OptionsDialog& dialog = Open();
        Choose("2000 Summer Olympics");
        for (const QString& answer : c.answers) {
            dialogs.answerInputBox(answer);
        }
        Choose("Anniversary");
        EXPECT_EQ(countdown().targetDateEdit()->text(), "Sep 15, 2000") << c.name;
        EXPECT_EQ(countdown().presetText(), "") << c.name;
        dialog.button(OptionsDialog::Button::Apply)->click();
        EXPECT_EQ(Setting("Target Date", "Anniversary Date"), "<missing>") << c.name;
        EXPECT_EQ(Setting("Target Date", "Target_Month"), "9") << c.name;
        EXPECT_TRUE(dialogs.allAnswered()) << c.name;
    }
}

TEST_F(OptionsTest, TypingIsSwallowedExceptInTheDayTypeBox)
{
    Open();
    QGuiApplication::clipboard()->setText("Y2K");
    Choose("Next New Year");
    for (QWidget* control : std::initializer_list<QWidget*>{countdown().targetDateEdit(), countdown().presetBox(),
                                                            countdown().CboCountOptions()}) {
        QTest::keyClicks(control, "Now");
        QTest::keyClick(control, Qt::Key_Backspace);
        QTest::keyClick(control, Qt::Key_Delete);
        QTest::keyClick(control, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_EQ(countdown().targetDateEdit()->text(), "Jan 01, 2000");
    EXPECT_EQ(countdown().presetText(), "Next New Year");
    EXPECT_EQ(countdown().CboCountOptions()->currentText(), "yy:dd:hh:mm:ss");
    EXPECT_TRUE(dialogs.shown().empty());

    // The day-type box takes typing but stores only the two day types, whatever the letter case.
    // clang-format off
    const struct { const char* typed; const char* stored; } cases[] = {
        {"workdays", "WorkDays"},
        {"WORKDAYS", "WorkDays"},
        {"Weekdays", "Days"},
        {"dAYS", "Days"},
    };
    // clang-format on
    for (const auto& c : cases) {
        countdown().dayTypeBox()->lineEdit()->selectAll();
        QTest::keyClicks(countdown().dayTypeBox(), c.typed);
        options->button(OptionsDialog::Button::Apply)->click();
        EXPECT_EQ(Setting("Target Date", "Target_Type"), c.stored) << c.typed;
    }
}

// A first run: the first page, the next New Year chosen, and Enter on OK stores it.
TEST_F(OptionsTest, FirstRunOffersTheNextNewYearAndEnterStoresIt)
{
    clock.set(PackDateTime(2026, 12, 7, 17, 45, 0));
    Open();
    options->pages()->setCurrentTab(static_cast<int>(OptionsDialog::Page::File));
    options->prepareFirstRun();
    EXPECT_EQ(options->pages()->currentTab(), static_cast<int>(OptionsDialog::Page::Countdown));
    EXPECT_EQ(countdown().presetText(), "Next New Year");
    EXPECT_EQ(countdown().targetDateEdit()->text(), "Jan 01, 2027");
    EXPECT_EQ(options->focusWidget(), options->button(OptionsDialog::Button::Ok));
    EXPECT_TRUE(dialogs.shown().empty());

    options->show();
    QTest::keyClick(options->focusWidget(), Qt::Key_Return);
    EXPECT_EQ(options->result(), QDialog::Accepted);
    EXPECT_EQ(Setting("Target Date", "Target_Year"), "2027");
    EXPECT_EQ(Setting("Target Date", "Target_Month"), "1");
    EXPECT_EQ(Setting("Target Date", "Target_Day"), "1");
}

// "Start Kestrel when I log in" shows the autostart entry on disk and writes or removes it.
TEST_F(OptionsTest, StartAtLoginBoxFollowsAndSetsTheAutostartEntry)
{
    const std::filesystem::path entry = dir / "autostart" / "kestrel.desktop";
    program->autostartEntry = entry;
    program->programPath = "/usr/bin/kestrel";
    Open();
    EXPECT_EQ(options->pages()->caption(static_cast<int>(OptionsDialog::Page::More)), "More Options");
    QCheckBox* box = options->morePage()->startAtLoginBox();
    EXPECT_EQ(box->text(), "Start &Kestrel when I log in");
    EXPECT_FALSE(box->isChecked());
    const std::string before = ReadSettings();

    box->setChecked(true);
    options->button(OptionsDialog::Button::Apply)->click();
    EXPECT_NE(ReadFile(entry).find("\nExec=/usr/bin/kestrel\n"), std::string::npos);
    EXPECT_EQ(ReadSettings().find("autostart"), std::string::npos) << "the choice lives on disk, not in the settings";

    Open();
    box = options->morePage()->startAtLoginBox();
    EXPECT_TRUE(box->isChecked());
    box->setChecked(false);
    options->button(OptionsDialog::Button::Ok)->click();
    EXPECT_FALSE(std::filesystem::exists(entry));

    // Hidden by another tool: the box shows it as off, and an Apply without a change keeps it.
    WriteFile(entry, "[Desktop Entry]\nType=Application\nName=Kestrel\nExec=kestrel\nHidden=true\n");
    Open();
    EXPECT_FALSE(options->morePage()->startAtLoginBox()->isChecked());
    options->button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(ReadFile(entry), "[Desktop Entry]\nType=Application\nName=Kestrel\nExec=kestrel\nHidden=true\n");
    EXPECT_TRUE(dialogs.shown().empty());
}

// "After the target, count the time since it" stores "Count_Up", and only once it is changed.
TEST_F(OptionsTest, CountUpBoxStoresCountUp)
{
    Open();
    QCheckBox* box = options->morePage()->countUpBox();
    EXPECT_EQ(box->text(), "After the target, count t&he time since it");
    EXPECT_FALSE(box->isChecked());
    options->button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(Setting("Target Date", "Count_Up"), "<missing>");
    box->setChecked(true);
    options->button(OptionsDialog::Button::Ok)->click();
    EXPECT_EQ(Setting("Target Date", "Count_Up"), "True");
    EXPECT_EQ(program->ProgramSettings.CountUp, "True");
    Open();
    EXPECT_TRUE(options->morePage()->countUpBox()->isChecked());
}

// "Renew every year" and the reminder boxes store their keys only once they are set; days that
// are no whole number from 1 to 3660 are refused with one message and nothing is written.
TEST_F(OptionsTest, RenewalAndRemindersAreStoredOnlyWhenSet)
{
    OptionsDialog& dialog = Open();
    MoreOptionsPage& more = *dialog.morePage();
    dialog.button(OptionsDialog::Button::Apply)->click();
    for (const char* key : {"Remind Days Before", "Milestone Remind Days Before"}) {
        EXPECT_EQ(Setting("Notifications", key), "<missing>") << key;
    }
    EXPECT_EQ(Setting("Target Date", "Renew_Yearly"), "<missing>");

    more.renewYearlyBox()->setChecked(true);
    more.remindDaysEdit()->setText("30,7,1");
    more.milestoneRemindDaysEdit()->setText("7 days");
    const std::string before = ReadSettings();
    dialog.button(OptionsDialog::Button::Ok)->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains("from 1 to 3660"));
    EXPECT_EQ(ReadSettings(), before) << "nothing is written";

    more.milestoneRemindDaysEdit()->setText(" 1 ");
    dialog.button(OptionsDialog::Button::Ok)->click();
    EXPECT_EQ(Setting("Target Date", "Renew_Yearly"), "True");
    EXPECT_EQ(Setting("Notifications", "Remind Days Before"), "30,7,1");
    EXPECT_EQ(Setting("Notifications", "Milestone Remind Days Before"), "1");
    Open();
    EXPECT_TRUE(options->morePage()->renewYearlyBox()->isChecked());
    EXPECT_EQ(options->morePage()->remindDaysEdit()->text(), "30,7,1");
}

// The shared calendar's address and user go to the settings file, its password never: an address
// holding one is refused with nothing written, and a typed password goes to the secret store
// (none answers here, which is said once).
TEST_F(OptionsTest, TheSharedCalendarIsStoredWithoutItsPassword)
{
    OptionsDialog& dialog = Open();
    MoreOptionsPage& more = *dialog.morePage();
    more.calendarUrlEdit()->setText("https://alice:pa55word@cloud.example.org/cal/");
    const std::string before = ReadSettings();
    dialog.button(OptionsDialog::Button::Apply)->click();
    ASSERT_EQ(dialogs.messages().size(), 1);
    EXPECT_TRUE(dialogs.messages()[0].contains("must not hold a user name or password"));
    EXPECT_EQ(ReadSettings(), before);

    more.calendarUrlEdit()->setText("http://cloud.example.org/cal/");
    dialog.button(OptionsDialog::Button::Apply)->click();
    ASSERT_EQ(dialogs.messages().size(), 2);
    EXPECT_TRUE(dialogs.messages()[1].contains("use https://"));

    more.calendarUrlEdit()->setText(" https://cloud.example.org/cal/ ");
    more.calendarUserEdit()->setText("alice");
    more.calendarPasswordEdit()->setText("pa55word");
    more.shareMilestonesBox()->setChecked(true);
    dialog.button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(Setting("Shared Calendar", "Calendar URL"), "https://cloud.example.org/cal/");
    EXPECT_EQ(Setting("Shared Calendar", "User Name"), "alice");
    EXPECT_EQ(Setting("Shared Calendar", "Share Milestones"), "True");
    EXPECT_EQ(ReadSettings().find("pa55word"), std::string::npos);
    ASSERT_EQ(dialogs.messages().size(), 3) << "no secret store answers in the tests";
    EXPECT_TRUE(dialogs.messages()[2].contains("Password File"));
    Open();
    EXPECT_EQ(options->morePage()->calendarUrlEdit()->text(), "https://cloud.example.org/cal/");
    EXPECT_TRUE(options->morePage()->calendarPasswordEdit()->text().isEmpty());
}

TEST_F(OptionsTest, PickerOpensAtTheTargetAndPickingSetsTheText)
{
    Open();
    QTest::mouseClick(countdown().targetDateEdit(), Qt::LeftButton);
    EXPECT_FALSE(countdown().MonthView1()->isHidden());
    EXPECT_EQ(countdown().MonthView1()->value(), PackDate(2000, 1, 1));
    countdown().hidePicker();

    Choose("Y3K");
    countdown().findChild<QPushButton*>("Command3")->click();
    EXPECT_EQ(countdown().MonthView1()->value(), PackDate(3000, 1, 1));
    emit countdown().MonthView1()->dateClicked(PackDate(2001, 3, 5));
    EXPECT_EQ(countdown().targetDateEdit()->text(), "Mar 5, 2001");
    EXPECT_TRUE(countdown().MonthView1()->isHidden());
    EXPECT_EQ(countdown().presetText(), "Y3K") << "picking leaves the preset box alone";

    countdown().targetDateEdit()->clear();
    countdown().findChild<QPushButton*>("Command3")->click();
    EXPECT_EQ(countdown().MonthView1()->value(), PackDate(1999, 12, 30)) << "no date: today";
}

TEST_F(OptionsTest, BrowseOffersTheMilestoneFileAndTakesTheChoice)
{
    Open();
    QLineEdit* file = options->projectPage()->milestoneFileEdit();
    const QString before = file->text();
    dialogs.answerSave(std::nullopt);
    options->button(OptionsDialog::Button::Browse)->click();
    EXPECT_EQ(file->text(), before) << "cancelled";
    dialogs.answerSave("/home/me/plan.txt");
    options->button(OptionsDialog::Button::Browse)->click();
    EXPECT_EQ(file->text(), "/home/me/plan.txt");
    ASSERT_EQ(dialogs.shown().size(), 2u);
    EXPECT_EQ(dialogs.shown()[0].kind, "Save");
    EXPECT_EQ(dialogs.shown()[0].text, before);
    EXPECT_EQ(dialogs.shown()[0].title, "Text files(*.txt);|*.txt|All files|*.*");
    EXPECT_FALSE(std::filesystem::exists(settingsPath())) << "nothing is written until Apply";
}

TEST_F(OptionsTest, TargetThatIsNoDateSkipsItsThreeKeysAndTheRestAreWritten)
{
    Open();
    countdown().targetDateEdit()->clear();
    options->button(OptionsDialog::Button::Apply)->click();
    EXPECT_EQ(dialogs.messages(), (QStringList{"13 Type mismatch"}));
    EXPECT_EQ(Setting("Target Date", "Target_Year"), "<missing>");
    EXPECT_EQ(Setting("Target Date", "Target_Day"), "<missing>");
    EXPECT_EQ(Setting("Target Date", "Caption_option"), "yy:dd:hh:mm:ss");
    EXPECT_EQ(Setting("File Options", "Company Logo"), "URL:https://kestrel-countdown.org");
    EXPECT_EQ(program->ProgramSettings.TargetYear, "2000");
}

TEST_F(OptionsTest, OkFromTheToolbarShowsTheNewTargetThere)
{
    ToolbarWindow& bar = StartToolbar();
    QTimer::singleShot(0, [this] {
        auto* dialog = qobject_cast<OptionsDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        QComboBox* box = dialog->countdownPage()->presetBox();
        box->setCurrentIndex(box->findText("2000 Summer Olympics"));
        emit box->activated(box->currentIndex());
        dialog->button(OptionsDialog::Button::Ok)->click();
    });
    bar.pressButton(Button::Options);
    EXPECT_EQ(bar.windowTitle(), "T-0:259:8:39:15");
    EXPECT_EQ(bar.targetPanel()->caption(), "Target is: Sep 15, 2000 00:00:00");
    EXPECT_EQ(Setting("Target Date", "Target_Month"), "9");
    EXPECT_FALSE(bar.openFlag(Button::Options));
    EXPECT_EQ(program->windows.count(), 1) << "the dialog is unloaded";
}

} // namespace
} // namespace kestrel::test
