/*
 * Checks how the updater reads its settings file when it is constructed and how SaveSettings
 * writes it back. The file lies in the test's working directory, so a test that needs one writes
 * it to IniPath() before it constructs a TUpdater. The reading cases pair a file's text with the
 * changes it should make to the defaults, and compare all settings as one StoredSettings value.
 * The saving tests look at the resulting lines or bytes, or let a second updater read the file
 * back.
 */
#include "platform/exception.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_front_end.h"
#include "tests/support/test_files.h"
#include "tests/support/working_directory_test.h"
#include "tests/updater/stored_settings.h"
#include "updater/unit_Updater.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace {

using test_support::CrLfLines;
using test_support::ReadFileBytes;
using test_support::WriteFileBytes;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Settings need no window: the updater is given a front end that only records.
class SettingsTest : public WorkingDirectoryTest {
protected:
    test_support::ScriptedFrontEnd frontEnd_;
};

using UpdaterConstructionTest = SettingsTest;

TEST_F(UpdaterConstructionTest, TakesTheWorkingDirectoryForSettingsFileAndGameDirectory) {
    // No settings file has been written at this point, so the values below are the ones the
    // updater starts with by itself.
    const TUpdater updater(frontEnd_);

    EXPECT_EQ(updater.FConfPath, IniPath());
    EXPECT_EQ(updater.FTrolvikDir, Directory().Path());
    EXPECT_EQ(updater.FInstalledRevision, -1);
    EXPECT_EQ(updater.FUpdaterVersion, "1.1");
    EXPECT_EQ(updater.FUpdaterVersionNumber, 3);
    EXPECT_EQ(frontEnd_.title, "Trolvik Auto Update 1.1");
    EXPECT_EQ(StoredSettingsOf(updater), DefaultSettings(Directory().Path()));
}

struct ReadCase {
    const char* name;
    // Without a value no file is written at all, which is not the same as an empty file.
    std::optional<std::string> iniFile;
    // Receives the defaults and changes only what the file should change, so the comparison also
    // catches a setting that was altered by mistake.
    std::function<void(StoredSettings&)> expectedChange;
};

void PrintTo(const ReadCase& readCase, std::ostream* out) {
    *out << readCase.name;
}

// Well over the 2047 characters that are kept of a value.
const std::string kLongValue(5000, 'a');

// Zero bytes, bytes above 127 and broken brackets, around a key that must not count.
const char kGarbage[] =
    "\xff\xfe\x00[\x01\x02=\x00\x80\x81]\n\r\r\n=\x7f[Other\x00]\nSkipGUI\x00=1\n\xfe";

// An empty function means that the file must leave every default as it is. SkipGUI=2147483648, for
// example, is one more than a signed 32-bit number can hold, so it counts as no number at all.
// BinaryGarbage passes its length explicitly because its text contains zero bytes, the first of
// which would otherwise end the string; the 1 taken off is the literal's own closing zero.
const ReadCase kReadCases[] = {
    {"NoSettingsFile", std::nullopt,
     [](StoredSettings&) {
     }},
    {"EveryKeyAgainstItsDefault",
     CrLfLines({"[Paths]", "TrolvikDir=D:\\Games\\Trolvik", "[SelfUpdate]", "CheckForSelfUpdates=0",
                "[Other]", "AskBeforeOverwrite=1", "AutoClearZipCache=0", "SkipGUI=1",
                "SkipChangeLog=1", "AlwaysUpdateTrolvikWhenPossible=0", "ShouldTrolvikBeStarted=0",
                "[Revision]", "RevisionLookupSource=1", "PinnedRevision=119"}),
     [](StoredSettings& s) {
         // The values follow the field order of StoredSettings, and each differs from its default,
         // so a key that was not read would show. The key AlwaysUpdateTrolvikWhenPossible fills
         // AskBeforeUpdate, the seventh value, without inverting it: 0 gives false.
         s = {"D:\\Games\\Trolvik", false, true, false, true, true, false, false,
              rsCoopPublicServer,   119};
     }},
    {"NamesInAnyLetterCase",
     CrLfLines({"[PATHS]", "trolvikdir=D:\\T", "[other]", "SKIPGUI=1", "[rEVISION]",
                "revisionlookupsource=1"}),
     [](StoredSettings& s) {
         // Section and key names match in any mix of upper and lower case.
         s.TrolvikDir = "D:\\T";
         s.SkipGUI = true;
         s.RevisionLookupSource = rsCoopPublicServer;
     }},
    {"WordsForBooleansKeepTheDefaults",
     CrLfLines({"[Other]", "SkipGUI=true", "ShouldTrolvikBeStarted=false", "SkipChangeLog=yes"}),
     [](StoredSettings&) {
     }},
    {"EveryNumberButZeroIsTrue",
     CrLfLines({"[Other]", "SkipGUI=-5", "SkipChangeLog=$1F", "AskBeforeOverwrite=0x10",
                "AutoClearZipCache=0x0"}),
     [](StoredSettings& s) {
         // Numbers may be negative or hexadecimal, with $ or 0x in front: -5, $1F (31) and 0x10
         // (16) are all true. AutoClearZipCache is true by default, so its false shows that 0x0
         // was read as zero and not rejected.
         s.SkipGUI = true;
         s.SkipChangeLog = true;
         s.AskBeforeOverwrite = true;
         s.AutoClearZipCache = false;
     }},
    {"NumbersOutOfRangeKeepTheDefaults",
     CrLfLines({"[Other]", "SkipGUI=2147483648", "[Revision]", "RevisionLookupSource=0x100000000"}),
     [](StoredSettings&) {
     }},
    {"EmptyValuesKeepTheDefaultsButEmptyTheGameDirectory",
     CrLfLines({"[Paths]", "TrolvikDir=", "[Other]", "ShouldTrolvikBeStarted=", "[Revision]",
                "RevisionLookupSource="}),
     [](StoredSettings& s) {
         // An empty text is a valid directory value and replaces the default, while an empty
         // boolean or number cannot be parsed and leaves it alone.
         s.TrolvikDir = "";
     }},
    {"RevisionSourceTwoIsThePublicServer", CrLfLines({"[Revision]", "RevisionLookupSource=2"}),
     [](StoredSettings& s) {
         s.RevisionLookupSource = rsCoopPublicServer;
     }},
    {"NegativeRevisionSourceIsThePublicServer",
     CrLfLines({"[Revision]", "RevisionLookupSource=-1"}),
     [](StoredSettings& s) {
         // The numbers 1, 2 and -1 all give this source; 0 stands for the default one.
         s.RevisionLookupSource = rsCoopPublicServer;
     }},
    {"KeysOutsideTheirSectionsAreNotRead",
     CrLfLines(
         {"TrolvikDir=D:\\T", "SkipGUI=1", "[Paths]", "[Other]", "[Extra]", "SkipChangeLog=1"}),
     [](StoredSettings&) {
     }},
    {"LongValueIsCutTo2047Characters", CrLfLines({"[Paths]", "TrolvikDir=" + kLongValue}),
     [](StoredSettings& s) {
         // The first 2047 of the 5000 characters are kept; a value that is too long does not fall
         // back to the default.
         s.TrolvikDir = kLongValue.substr(0, 2047);
     }},
    {"KeysAfterAVeryLongLineAreRead",
     CrLfLines({"[Other]", "Junk=" + std::string(100000, 'x'), "SkipGUI=1"}),
     [](StoredSettings& s) {
         // The line of more than 100000 characters must neither end the reading nor hide the key
         // below it.
         s.SkipGUI = true;
     }},
    // Only a revision number pins the game.
    {"PinnedRevisionThatIsNoRevisionPinsNothing",
     CrLfLines({"[Revision]", "PinnedRevision=", "[Revision]", "PinnedRevision=latest"}),
     [](StoredSettings&) {
     }},
    {"PinnedRevisionBelowOnePinsNothing", CrLfLines({"[Revision]", "PinnedRevision=-1"}),
     [](StoredSettings&) {
     }},
    {"PinnedRevisionInAnyLetterCase", CrLfLines({"[REVISION]", "pinnedrevision= 119"}),
     [](StoredSettings& s) {
         // The blank after the equals sign is skipped, so " 119" still counts as a revision
         // number.
         s.PinnedRevision = 119;
     }},
    {"BinaryGarbage", std::string(kGarbage, sizeof(kGarbage) - 1),
     [](StoredSettings&) {
     }},
};

class SettingsReadingTest : public SettingsTest, public testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsReadingTest, ReadsTheStoredValuesOrKeepsTheDefaults) {
    const ReadCase& readCase = GetParam();
    if (readCase.iniFile) {
        // Has to happen before the updater is constructed below, because the constructor is what
        // reads the file.
        WriteFileBytes(IniPath(), *readCase.iniFile);
    }
    StoredSettings expected = DefaultSettings(Directory().Path());
    readCase.expectedChange(expected);

    const TUpdater updater(frontEnd_);

    EXPECT_EQ(StoredSettingsOf(updater), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsReadingTest, testing::ValuesIn(kReadCases),
                         test_support::CaseName());

using SettingsSavingTest = SettingsTest;

TEST_F(SettingsSavingTest, WithoutASettingsFileWritesAllNineKeysInSectionAndWriteOrder) {
    TUpdater updater(frontEnd_);

    updater.SaveSettings();

    // ElementsAre wants exactly these lines in this order. The tenth setting, PinnedRevision, is
    // missing because no pin is set.
    EXPECT_THAT(test_support::NonEmptyCrLfLines(IniPath()),
                ElementsAre("[Paths]", "TrolvikDir=" + Directory().Path(), "[SelfUpdate]",
                            "CheckForSelfUpdates=1", "[Other]", "AskBeforeOverwrite=0",
                            "AutoClearZipCache=1", "SkipGUI=0", "SkipChangeLog=0",
                            "ShouldTrolvikBeStarted=1", "AlwaysUpdateTrolvikWhenPossible=1",
                            "[Revision]", "RevisionLookupSource=0"));
}

TEST_F(SettingsSavingTest, WritesEveryFieldAsItIsNow) {
    TUpdater updater(frontEnd_);
    // Every field gets a value other than its default, so one that SaveSettings left out would
    // come back as the default and fail the comparison.
    updater.FTrolvikDir = "D:\\Games\\Trolvik";
    updater.FCheckForSelfUpdates = false;
    updater.FAskBeforeOverwrite = true;
    updater.FAutoClearZipCache = false;
    updater.FSkipGUI = true;
    updater.FSkipChangeLog = true;
    updater.FAskBeforeUpdate = false;
    updater.FShouldTrolvikBeStarted = false;
    updater.FRevisionLookupSource = rsCoopPublicServer;
    updater.FPinnedRevision = 119;

    updater.SaveSettings();

    // The temporary updater is constructed after the save and reads the same file, so this
    // compares what was read back with what was set.
    EXPECT_EQ(StoredSettingsOf(TUpdater(frontEnd_)), StoredSettingsOf(updater));
}

// Following the latest revision again leaves the file as a program without pins writes it.
TEST_F(SettingsSavingTest, AClearedPinLeavesTheFile) {
    WriteFileBytes(IniPath(), CrLfLines({"[Revision]", "RevisionLookupSource=0",
                                         "PinnedRevision=119", "[Unused]", "Key=Value"}));
    TUpdater updater(frontEnd_);
    // Makes sure that the pin really came from the file; otherwise the reset below would change
    // nothing.
    ASSERT_EQ(updater.FPinnedRevision, 119);
    updater.FPinnedRevision.reset();

    updater.SaveSettings();

    const std::vector<std::string> lines = test_support::NonEmptyCrLfLines(IniPath());
    EXPECT_THAT(lines, testing::Not(testing::Contains(testing::HasSubstr("PinnedRevision"))));
    // Removing the key must not touch sections that the updater does not use.
    EXPECT_THAT(lines, testing::Contains("Key=Value"));
}

TEST_F(SettingsSavingTest, WritesARevisionSourceOfTwoBackAsOne) {
    WriteFileBytes(IniPath(), CrLfLines({"[Revision]", "RevisionLookupSource=2"}));
    TUpdater updater(frontEnd_);

    updater.SaveSettings();

    const std::vector<std::string> lines = test_support::NonEmptyCrLfLines(IniPath());
    // Reading turns 2 into rsCoopPublicServer, and saving writes that source's own number, so the
    // 2 does not survive a load and save.
    EXPECT_THAT(lines, testing::Contains("RevisionLookupSource=1"));
    EXPECT_THAT(lines, testing::Not(testing::Contains("RevisionLookupSource=2")));
}

TEST_F(SettingsSavingTest, ReplacesValuesInPlaceDropsCheckForUpdatesAndKeepsEverythingElse) {
    WriteFileBytes(IniPath(), CrLfLines({"; kept by hand", "[Other]", "ShouldTrolvikBeStarted=0",
                                         "Favourite=yes", "SkipGUI=1", "[SelfUpdate]",
                                         "CheckForUpdates=1", "CheckForSelfUpdates=0", "[Paths]",
                                         "TrolvikDir=D:\\Trolvik", "[Unused]", "Key=Value"}));
    TUpdater updater(frontEnd_);
    // The file says SkipGUI=1, so this is the one stored value that the save has to change.
    updater.FSkipGUI = false;

    updater.SaveSettings();

    // Keys already in the file keep their line. Missing ones go to the end of their section, as
    // AskBeforeOverwrite does after SkipGUI, and the missing [Revision] section goes to the end of
    // the file. The comment, the unknown key Favourite and the section [Unused] stay.
    EXPECT_THAT(
        test_support::NonEmptyCrLfLines(IniPath()),
        ElementsAreArray({"; kept by hand", "[Other]", "ShouldTrolvikBeStarted=0", "Favourite=yes",
                          "SkipGUI=0", "AskBeforeOverwrite=0", "AutoClearZipCache=1",
                          "SkipChangeLog=0", "AlwaysUpdateTrolvikWhenPossible=1", "[SelfUpdate]",
                          "CheckForSelfUpdates=0", "[Paths]", "TrolvikDir=D:\\Trolvik", "[Unused]",
                          "Key=Value", "[Revision]", "RevisionLookupSource=0"}));
}

TEST_F(SettingsSavingTest, ASettingsFileThatCannotBeWrittenStopsAtTheFirstWriteAndStaysAsItWas) {
    const std::string original = CrLfLines({"[Other]", "SkipGUI=1"});
    WriteFileBytes(IniPath(), original);
    TUpdater updater(frontEnd_);
    // Differs from what was loaded, so a write that got through would change the file.
    updater.FTrolvikDir = "D:\\Elsewhere";
    {
        // Another program holding the file open without sharing refuses every write.
        const test_support::ExclusiveFileLock lock(IniPath());
        try {
            updater.SaveSettings();
            FAIL() << "the write was not refused";
        } catch (const Exception& error) {
            EXPECT_EQ(error.Message(), "Unable to write to " + IniPath());
        }
    }
    // Read only after the block above has released the lock, since the exclusive lock would refuse
    // this reader too.
    EXPECT_EQ(ReadFileBytes(IniPath()), original);
}

TEST_F(SettingsSavingTest, ADirectoryInPlaceOfTheSettingsFileCannotBeWritten) {
    // The directory takes the file's name. Constructing the updater must still work; only the save
    // fails, with the same message as for a locked file.
    test_support::MakeDirectory(IniPath());
    TUpdater updater(frontEnd_);

    try {
        updater.SaveSettings();
        FAIL() << "the write was not refused";
    } catch (const Exception& error) {
        EXPECT_EQ(error.Message(), "Unable to write to " + IniPath());
    }
}

} // namespace
