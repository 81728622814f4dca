/*
 * Runs the file dialog without a user by scripting its keyboard. A test queues key changes by
 * frame number and calls the dialog, which loops until a choice or a cancel; its frame hook plays
 * the queued keys into the fake input on the way. The tests then compare the returned path, the
 * number of frames run and the recorded draws. The script, the input pointer and the frame count
 * are globals shared with the hook, so the fixture sets up the script and pointer before each test
 * and removes the hook afterwards. Pattern matching is tested without the dialog.
 */
#include "engine/file_dialog.h"

#include <gtest/gtest.h>
#include <utime.h>

#include <cstdlib>
#include <ctime>
#include <map>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"
#include "platform/render/recording_device.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

// The list is sorted by modification time, so the tests set it outright rather than rely on files
// written moments apart.
void SetModified(const std::string& path, long long when) {
    utimbuf t{(time_t)when, (time_t)when};
    utime(path.c_str(), &t);
}

// The keys of the scripted frames: frame -> (key, down).
std::multimap<int, std::pair<int, bool>> g_script;
// Points into the fixture's app, so it is valid only while a test runs.
FakeInput* g_input = nullptr;
int g_frames = 0;
void PlayScript(int frame) {
    // Frames count from 0, so this is the number of frames begun: a dialog ended by a key in frame
    // 7 leaves 8.
    g_frames = frame + 1;
    auto range = g_script.equal_range(frame);
    for (auto it = range.first; it != range.second; ++it) g_input->keys[it->second.first] = it->second.second ? 0x80 : 0;
    // A dialog that never ends would hang the test.
    if (frame > 200) g_input->keys[DIK_ESCAPE] = (frame & 1) ? 0x80 : 0;
}

// Presses and releases the key, starting at frame.
void Tap(int frame, int key) {
    // The key is up again one frame later, so taps two frames apart count as separate presses and
    // not as a held key.
    g_script.insert({frame, {key, true}});
    g_script.insert({frame + 1, {key, false}});
}

class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started());
        // As in the game: Escape is the dialog's, not the quit key.
        SetQuitKey(DIK_F12);
        SetTestClock(&clock);
        g_input = &app.input;
        g_script.clear();
        SetFileDialogFrameHookForTests(PlayScript);
        // Three files match, and their order by time (02, 03, 01) differs from their order by
        // name. The upper-case name tests case folding, notes.txt the pattern, and old.rep a
        // folder whose name matches.
        folder.Write("replay/zv-01.rep", std::string(100, 'a'));
        folder.Write("replay/zv-02.rep", std::string(12342, 'b'));
        folder.Write("replay/ZV-03.REP", std::string(7, 'c'));
        folder.Write("replay/notes.txt", "x");
        folder.Write("replay/old.rep/inside", "a folder is not a file");
        SetModified(folder.Path() + "/replay/zv-01.rep", 1700000000);
        SetModified(folder.Path() + "/replay/zv-02.rep", 1715000820);
        SetModified(folder.Path() + "/replay/ZV-03.REP", 1710000000);
        replay = folder.Path() + "/replay";
    }
    void TearDown() override {
        SetFileDialogFrameHookForTests(nullptr);
        SetTestClock(nullptr);
    }
    BOOL Choose(int save = 0, DWORD size = MAX_PATH) {
        return ChooseFile(path, size, "Tessor Vorlans - Replay File", "rep", save, replay.c_str());
    }
    TempProgramFolder folder;
    HeadlessApp app;
    ManualClock clock;
    std::string replay;
    // Starts filled, so tests that expect no path can tell a rewritten buffer from an untouched
    // one.
    char path[MAX_PATH] = "left over";
};

TEST(FilePattern, StarAndQuestionMarkIgnoringCase) {
    // The star may match nothing (".rep"), the question mark takes exactly one character ("ab.rep"
    // fails), and the pattern must cover the whole name ("zv-01.rep.bak" fails).
    struct Case {
        const char* name;
        const char* pattern;
        bool match;
    } cases[] = {
        {"zv-01.rep", "*.rep", true},  {"ZV-01.REP", "*.rep", true},  {"zv-01.rep.bak", "*.rep", false},
        {"rep", "*.rep", false},       {".rep", "*.rep", true},       {"a.rep", "?.rep", true},
        {"ab.rep", "?.rep", false},    {"anything", "*", true},       {"", "*", true},
        {"zv-01.rep", "zv-*.r?p", true}, {"zv-01.rap", "zv-*.rep", false}, {"x", "", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MatchesFilePattern(c.name, c.pattern), c.match) << c.name << " " << c.pattern;
}

TEST_F(FileDialogTest, ListsTheMatchingFilesNewestFirstWithDateAndSize) {
    std::vector<FileChoice> files = ListFileChoices(replay.c_str(), "*.rep");
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0].name, "zv-02.rep");
    EXPECT_EQ(files[1].name, "ZV-03.REP");
    EXPECT_EQ(files[2].name, "zv-01.rep");
    EXPECT_EQ(FileChoiceSize(files[0]), "12342 bytes");
    const char* tz = getenv("TZ");
    // Copied before setenv, which may invalidate the pointer from getenv. Afterwards tz only tells
    // whether the variable was set at all.
    std::string savedTz = tz ? tz : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library take up the changed TZ; the date is expected in UTC.
    tzset();
    EXPECT_EQ(FileChoiceDate(files[0]), "2024/05/06 13:07");
    if (tz) {
        setenv("TZ", savedTz.c_str(), 1);
    } else {
        unsetenv("TZ");
    }
    tzset();
}

TEST_F(FileDialogTest, DownDownUpEnterChoosesTheSecondNewest) {
    // The cursor goes from row 0 to 1, 2 and back to 1, and Enter in frame 7 ends the dialog.
    Tap(1, DIK_DOWN);
    Tap(3, DIK_DOWN);
    Tap(5, DIK_UP);
    Tap(7, DIK_RETURN);
    ASSERT_EQ(Choose(), TRUE);
    EXPECT_EQ(std::string(path), replay + "/ZV-03.REP");
    EXPECT_EQ(g_frames, 8);
}

TEST_F(FileDialogTest, TheCursorBarFollowsTheCursorAndStopsAtTheEnds) {
    auto* device = RecordingDevice::Current();
    ASSERT_NE(device, nullptr);
    for (int i = 0; i < 5; ++i) Tap(1 + 2 * i, DIK_DOWN);
    Tap(11, DIK_ESCAPE);
    // Drops anything recorded earlier, so the counts below cover the dialog alone.
    device->ClearRecord();
    EXPECT_EQ(Choose(), FALSE);
    EXPECT_STREQ(path, "");
    // One frame is drawn after every frame's keys, but not after the one that ends the dialog.
    EXPECT_EQ(device->presents, 11);
    std::vector<float> bars;
    int texts = 0;
    for (const RecordedDraw& d : device->draws) {
        if (d.texture) ++texts;
    }
    EXPECT_EQ(texts, 11 * (2 + 3 * 3)) << "title, hint and three columns of three files in every frame";
    for (const RecordedDraw& d : device->draws)
        if (!d.texture && d.VertexCount() >= 3 && d.Diffuse(0) == 0x64FF00FF) {
            float top = d.Position(0).y;
            for (UINT i = 1; i < d.VertexCount(); ++i) top = std::min(top, d.Position(i).y);
            bars.push_back(top);
        }
    ASSERT_EQ(bars.size(), 11u);
    EXPECT_FLOAT_EQ(bars[0], 70);   // the first row before any key
    EXPECT_FLOAT_EQ(bars[1], 90);   // after the first Down
    EXPECT_FLOAT_EQ(bars[3], 110);  // after the second
    // Rows are 20 apart, so five unchecked steps would have reached 170.
    EXPECT_FLOAT_EQ(bars[10], 110) << "three files: the cursor stops on the last";
}

TEST_F(FileDialogTest, AHeldKeyRepeats) {
    for (int i = 0; i < 40; ++i) folder.Write("many/f" + std::to_string(100 + i) + ".rep", "x");
    replay = folder.Path() + "/many";
    // Down held from frame 1 to 30: one step at once, then one every other frame after 12 frames.
    g_script.insert({1, {DIK_DOWN, true}});
    g_script.insert({31, {DIK_DOWN, false}});
    Tap(32, DIK_RETURN);
    ASSERT_EQ(Choose(), TRUE);
    // The forty files may share a modification time, so the expected name comes from the same
    // listing function and not from a guessed order.
    std::vector<FileChoice> files = ListFileChoices(replay.c_str(), "*.rep");
    // Held for frames 2-30 (29 frames): repeats at 12, 14, ..., 28 held frames.
    EXPECT_EQ(std::string(path), replay + "/" + files[1 + 9].name);
}

TEST_F(FileDialogTest, EnterOnAnEmptyListDoesNothing) {
    replay = folder.Path() + "/replay/old.rep";
    Tap(1, DIK_RETURN);
    Tap(3, DIK_ESCAPE);
    EXPECT_EQ(Choose(), FALSE);
    // Had Enter in frame 1 ended the dialog, this would be 2.
    EXPECT_EQ(g_frames, 4);
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst) {
    // Enter on zv-02.rep opens the question and Escape leaves it. Down moves to ZV-03.REP, the
    // Enter in frame 7 asks again and the one in frame 9 confirms.
    Tap(1, DIK_RETURN);
    Tap(3, DIK_ESCAPE);  // back to the list, not out of the dialog
    Tap(5, DIK_DOWN);
    Tap(7, DIK_RETURN);
    Tap(9, DIK_RETURN);
    ASSERT_EQ(Choose(1), TRUE);
    EXPECT_EQ(std::string(path), replay + "/ZV-03.REP");
    EXPECT_EQ(g_frames, 10);
}

TEST_F(FileDialogTest, APathTooLongForTheBufferIsNotGiven) {
    Tap(1, DIK_RETURN);
    // The path needs 11 characters beyond the folder: a slash, nine for the name and the
    // terminator. Only 5 are given.
    EXPECT_EQ(Choose(0, (DWORD)(replay.size() + 5)), FALSE);
    EXPECT_STREQ(path, "");
}

TEST_F(FileDialogTest, ClosingTheWindowCancelsAndStillEndsTheLoop) {
    struct Quit {
        static void At(int frame) {
            // This hook replaces PlayScript, so it calls it to keep g_frames counting.
            PlayScript(frame);
            if (frame == 2) RequestClose();
        }
    };
    SetFileDialogFrameHookForTests(Quit::At);
    EXPECT_EQ(Choose(), FALSE);
    EXPECT_EQ(g_frames, 3);
    // The dialog's own loop must not use up the quit, or the program would run on after the window
    // closed.
    EXPECT_EQ(PumpMessages(), 0) << "the main loop sees the quit";
}

TEST_F(FileDialogTest, WithoutAFolderTheCurrentOneIsListed) {
    SetCurrentDirectoryA(replay.c_str());
    Tap(1, DIK_RETURN);
    ASSERT_EQ(ChooseFile(path, MAX_PATH, "Tessor Vorlans - Replay File", "rep", 0, nullptr), TRUE);
    // The current folder is given back as a full path, not as a bare file name.
    EXPECT_EQ(std::string(path), replay + "/zv-02.rep");
}

TEST_F(FileDialogTest, ACurrentFolderOfAnyLengthIsListed) {
    // Grows to 318 characters (6 + 13 * 24), past the 260 of MAX_PATH on Windows, hence the larger
    // buffer below.
    std::string deep = "replay";
    while (deep.size() < 300) deep += "/folder-with-a-long-name";
    folder.Write(deep + "/zv-09.rep", "x");
    std::string full = folder.Path() + "/" + deep;
    ASSERT_TRUE(SetCurrentDirectoryA(full.c_str()));
    Tap(1, DIK_RETURN);
    char longPath[1024];
    ASSERT_EQ(ChooseFile(longPath, sizeof longPath, "Tessor Vorlans - Replay File", "rep", 0, nullptr), TRUE);
    EXPECT_EQ(std::string(longPath), full + "/zv-09.rep");
}

}  // namespace
