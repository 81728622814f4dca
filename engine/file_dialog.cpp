/*
 * Lets the player pick one file from a folder through a list drawn with the game's own device,
 * holding the caller until the choice is made. ChooseFile builds a pattern and a folder, collects
 * the matching files, and hands a copy to FileDialog, whose loop pumps messages, reads keys,
 * updates the cursor and draws. The loop returns an index, which ChooseFile turns into a path.
 * Device, input and text style are the program's globals, so they must be ready before the call.
 */
#include "engine/file_dialog.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "engine/app.h"
#include "engine/device3d.h"
#include "engine/input.h"
#include "engine/primitives.h"
#include "engine/render_states.h"
#include "engine/texture.h"
#include "platform/os/charset.h"
#include "platform/os/clock.h"
#include "platform/os/paths.h"

namespace {

FileDialogFrameHook g_frameHook = nullptr;

// Eighteen rows of 20 pixels from 72 end at 432, which keeps the list clear of the footer text at
// 448.
const int kFirstRowY = 72;
const int kRowHeight = 20;
const int kVisibleRows = 18;
// Milliseconds slept after each frame; the frame's own work comes on top, so the key repeat,
// counted in frames, slows with it.
const DWORD kFramePeriod = 33;
// A held Up or Down repeats after this many frames, then every other frame.
const int kRepeatDelay = 12;

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? (char)(c - 'A' + 'a') : c; }

// The text cut to at most maxBytes without splitting a two-byte character.
std::string Cut(const std::string& text, size_t maxBytes) {
    return text.substr(0, Cp932CutLength(text.c_str(), maxBytes));
}

class FileDialog {
public:
    // rows_ takes its size from the member files_, not from the moved-from parameter; this relies
    // on files_ being declared before rows_.
    FileDialog(const char* title, std::vector<FileChoice> files, bool save)
        : title_(title), files_(std::move(files)), save_(save), rows_(files_.size()) {}

    // -1 when cancelled, else the index of the chosen file.
    int Run() {
        for (int frame = 0;; ++frame) {
            if (!PumpMessages()) {
                // The window is closing: give the quit back to the main loop.
                PostQuitMessage(0);
                return -1;
            }
            if (g_frameHook) g_frameHook(frame);
            PollInput();
            int done = HandleKeys();
            // cursor_ is a valid index here, because HandleKeys ignores Enter on an empty list.
            if (done > 0) return cursor_;
            if (done < 0) return -1;
            Draw();
            Sleep(kFramePeriod);
        }
    }

private:
    // The texts are rendered once, when first shown, and kept while the dialog is open.
    struct RowTexts {
        Texture name, date, size;
        bool made = false;
    };

    // 1 chosen, -1 cancelled, 0 going on.
    int HandleKeys() {
        if (KeyState(DIK_ESCAPE) == BUTTON_PRESSED) {
            // Escape goes back one step at a time: out of the overwrite question first, out of the
            // dialog on the next press.
            if (!confirming_) return -1;
            confirming_ = false;
            return 0;
        }
        if (KeyState(DIK_RETURN) == BUTTON_PRESSED && !files_.empty()) {
            // Opening needs one Enter; saving needs two, the second arriving with confirming_ set.
            if (!save_ || confirming_) return 1;
            // Writing over a file is asked first.
            confirming_ = true;
            std::string ask = Cut(files_[cursor_].name, 34) + " : Enter = overwrite, Esc = back";
            askText_.CreateText(ask.c_str(), 16, 0xFFC0C0C0, 400, face_.c_str());
            return 0;
        }
        // The cursor stays put while the question is shown, so the name in it is still the file a
        // second Enter returns.
        if (confirming_) return 0;
        int count = (int)files_.size();
        if (Moved(DIK_UP, &upHeld_) && cursor_ > 0) --cursor_;
        if (Moved(DIK_DOWN, &downHeld_) && cursor_ < count - 1) ++cursor_;
        if (cursor_ < top_) top_ = cursor_;
        // Scrolls just far enough to keep the cursor on the last visible row: cursor 18 with top 0
        // gives top 1, showing rows 1 to 18.
        if (cursor_ >= top_ + kVisibleRows) top_ = cursor_ - kVisibleRows + 1;
        return 0;
    }

    // True on the frame of the press, then on held frames 12, 14, 16 and so on. Each key needs its
    // own counter, which a new press resets.
    static bool Moved(int key, int* heldFrames) {
        ButtonState s = KeyState(key);
        if (s == BUTTON_PRESSED) {
            *heldFrames = 0;
            return true;
        }
        if (s != BUTTON_HELD) return false;
        ++*heldFrames;
        return *heldFrames >= kRepeatDelay && (*heldFrames - kRepeatDelay) % 2 == 0;
    }

    void MakeTexts() {
        // The title's texture stands for the whole group: once it exists, none of these texts is
        // rendered again.
        if (titleText_.texture) return;
        titleText_.CreateText(title_.c_str(), 16, 0xFFFFFFFF, 400, face_.c_str());
        const char* hint =
            save_ ? "Up/Down: select   Enter: save   Esc: cancel" : "Up/Down: select   Enter: open   Esc: cancel";
        hintText_.CreateText(hint, 16, 0xFFC0C0C0, 400, face_.c_str());
        emptyText_.CreateText("(no files)", 16, 0xFF808080, 400, face_.c_str());
    }

    // Renders a row when it first scrolls into view, so a long folder costs nothing for rows never
    // shown.
    RowTexts& Row(int index) {
        RowTexts& r = rows_[index];
        if (!r.made) {
            const FileChoice& f = files_[index];
            r.name.CreateText(Cut(f.name, 34).c_str(), 16, 0xFFFFFFFF, 400, face_.c_str());
            r.date.CreateText(FileChoiceDate(f).c_str(), 16, 0xFFC0C0C0, 400, face_.c_str());
            r.size.CreateText(FileChoiceSize(f).c_str(), 16, 0xFFC0C0C0, 400, face_.c_str());
            r.made = true;
        }
        return r;
    }

    void Draw() {
        // When no frame could be begun, nothing is drawn and EndFrame is not called; the loop
        // still goes on reading keys.
        if (!BeginFrame(0xFF000000)) return;
        MakeTexts();
        SetLighting(FALSE);
        SetAlphaBlend(TRUE, D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        g_Device->SetTexture(0, nullptr);
        DrawLine2D(20, 44, 620, 44, 0xFF808080, 0);
        titleText_.Draw(24, 20);
        if (files_.empty()) emptyText_.Draw(40, kFirstRowY);
        for (int row = 0; row < kVisibleRows && top_ + row < (int)files_.size(); ++row) {
            int y = kFirstRowY + row * kRowHeight;
            if (top_ + row == cursor_) {
                // The text of the row above may have left its texture bound, and the bar is a
                // plain colour. Row 3 has y 132, so its bar spans 130 to 150.
                g_Device->SetTexture(0, nullptr);
                FillRect2D(32, y - 2, 608, y + kRowHeight - 2, 0x64FF00FF);
            }
            RowTexts& r = Row(top_ + row);
            r.name.Draw(40, y);
            r.date.Draw(340, y);
            r.size.Draw(500, y);
        }
        (confirming_ ? askText_ : hintText_).Draw(24, 448);
        g_Device->SetTexture(0, nullptr);
        // Puts back blending off and lighting on before the frame ends, since other drawing
        // routines assume the default states.
        SetAlphaBlend(FALSE, D3DBLEND_ONE, D3DBLEND_ZERO);
        SetLighting(TRUE);
        EndFrame();
    }

    std::string title_;
    std::vector<FileChoice> files_;
    bool save_;
    std::vector<RowTexts> rows_;
    std::string face_ = g_TextStyle.face[0] ? g_TextStyle.face : "ＭＳ ゴシック";
    Texture titleText_, hintText_, emptyText_, askText_;
    int cursor_ = 0;
    int top_ = 0;
    int upHeld_ = 0;
    int downHeld_ = 0;
    bool confirming_ = false;
};

}  // namespace

// Recursive match over the whole name. A star tries every remaining suffix, the empty one
// included: for "*.txt" and "a.txt" it fails at "a.txt", then succeeds at ".txt". A question mark
// needs one byte to be present.
bool MatchesFilePattern(const char* name, const char* pattern) {
    if (*pattern == 0) return *name == 0;
    if (*pattern == '*') {
        for (const char* n = name;; ++n) {
            if (MatchesFilePattern(n, pattern + 1)) return true;
            if (*n == 0) return false;
        }
    }
    if (*name == 0) return false;
    if (*pattern != '?' && LowerAscii(*pattern) != LowerAscii(*name)) return false;
    return MatchesFilePattern(name + 1, pattern + 1);
}

std::vector<FileChoice> ListFileChoices(const char* folder, const char* pattern) {
    std::vector<FileChoice> files;
    for (const FolderEntry& e : ListFolder(folder)) {
        if (!e.isFolder && MatchesFilePattern(e.name.c_str(), pattern)) files.push_back({e.name, e.size, e.modifiedTime});
    }
    std::sort(files.begin(), files.end(), [](const FileChoice& a, const FileChoice& b) {
        // Equal times fall back to the name, so the order does not depend on how the folder was
        // listed.
        if (a.modifiedTime != b.modifiedTime) return a.modifiedTime > b.modifiedTime;
        return a.name < b.name;
    });
    return files;
}

std::string FileChoiceDate(const FileChoice& choice) {
    time_t t = (time_t)choice.modifiedTime;
    struct tm local;
    // A time that cannot be converted gives an empty date column.
    if (!localtime_r(&t, &local)) return std::string();
    char text[80];
    snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
             local.tm_hour, local.tm_min);
    return text;
}

std::string FileChoiceSize(const FileChoice& choice) {
    char text[32];
    snprintf(text, sizeof text, "%lld bytes", choice.size);
    return text;
}

void SetFileDialogFrameHookForTests(FileDialogFrameHook hook) { g_frameHook = hook; }

BOOL ChooseFile(char* path, DWORD maxPath, const char* description, const char* extension, int save,
                const char* initialDir) {
    if (!path || maxPath == 0) return FALSE;
    // Cleared first, so every later failure or cancel leaves an empty string.
    path[0] = 0;
    // The filter as a list of one entry: its name and its pattern, each ending with a zero.
    std::string filter = std::string(description) + " (*." + extension + ")\t*." + extension + "\t\t";
    for (size_t i = 0; i < filter.size() && i < 256; ++i)
        if (filter[i] == '\t') filter[i] = 0;
    // With "Text" and "txt" the name is "Text (*.txt)", used as the dialog's title, and the
    // pattern after the zero is "*.txt".
    std::string entryName = filter.substr(0, filter.find('\0'));
    std::string pattern;
    if (entryName.size() < filter.size()) {
        pattern = filter.substr(entryName.size() + 1);
        pattern = pattern.substr(0, pattern.find('\0'));
    }

    std::string folder;
    if (initialDir && *initialDir) {
        folder = initialDir;
    } else {
        char current[4096];
        DWORD length = GetCurrentDirectoryA(sizeof current, current);
        // A length of zero means failure, and one not below the buffer size means the path was not
        // stored; both fall back to the relative folder ".".
        folder = length > 0 && length < sizeof current ? current : ".";
    }
    std::vector<FileChoice> files = ListFileChoices(folder.c_str(), pattern.c_str());
    // The dialog gets its own copy of the list in the same order, so the index it returns also
    // fits files here.
    FileDialog dialog(entryName.c_str(), files, save != 0);
    int chosen = dialog.Run();
    if (chosen < 0) return FALSE;
    std::string full = folder;
    if (full.back() != '/' && full.back() != '\\') full += '/';
    full += files[chosen].name;
    // Like the system dialog, a path that does not fit is not given at all.
    if (full.size() + 1 > maxPath) return FALSE;
    // The extra byte is the ending zero: a path of 10 bytes needs maxPath of at least 11.
    memcpy(path, full.c_str(), full.size() + 1);
    return TRUE;
}
