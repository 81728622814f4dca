/*
 * Checks the ini file calls of the Windows API, as this platform layer provides them, on small
 * files in a temporary folder. Two tables of cases feed one parameterised test each, reads
 * compared by text and length, writes by the whole file left behind. The other tests deal with
 * what a table can't show: when a file is parsed again, how a batch holds back its writes, and
 * what a crash in the middle of a write leaves. Each test makes its own folder, and a bare name
 * such as a.ini is looked up in it.
 */
#include "platform/os/profile.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/os/paths.h"
#include "tests/support/test_support.h"

namespace {

// Test names from the cases' descriptions.
template <class Case>
std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    // gtest takes only letters, digits and underscores in a case name and wants each to be unique,
    // so "LF line ends" becomes LF_line_ends, and two descriptions must not differ in punctuation
    // alone.
    std::string s = info.param.name;
    for (char& ch : s)
        if (!isalnum((unsigned char)ch)) ch = '_';
    return s;
}

// One string read. The expected text also gives the expected return value, its length.
struct ReadCase {
    const char* name;
    const char* file;  // null: no file
    const char* section;
    const char* key;
    const char* defaultValue;
    // Bytes offered to the call, with room for the closing zero: 4 bytes take abc of abcdef. Must
    // not exceed the 64 bytes of the buffer in MatchesWindows.
    DWORD size;
    const char* expected;
};

// What Windows gives for each shape of file, as the settings and language readers rely on it.
const ReadCase kReadCases[] = {
    {"trims blanks around key and value", "[S]\r\n  key \t=   two  words \t\r\n", "S", "key", "d", 64, "two  words"},
    {"sections and keys ignore case", "[Section]\r\nKeY=v\r\n", "SECTION", "key", "d", 64, "v"},
    {"blanks around the section name", "  [ Env ]  \r\nA=1\r\n", "env", "A", "d", 64, "1"},
    {"missing section gives the default", "[A]\r\nx=1\r\n", "B", "x", "dflt", 64, "dflt"},
    {"missing key gives the default", "[A]\r\nx=1\r\n", "A", "y", "dflt", 64, "dflt"},
    {"key of another section is not found", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "A", "y", "d", 64, "d"},
    {"missing file gives the default", nullptr, "A", "x", "dflt", 64, "dflt"},
    {"default loses trailing blanks", "[A]\r\n", "A", "x", "abc  ", 64, "abc"},
    {"null default is empty", "[A]\r\n", "A", "x", nullptr, 64, ""},
    {"empty value is empty, not the default", "[A]\r\nx=\r\n", "A", "x", "d", 64, ""},
    {"enclosing double quotes are dropped", "[A]\r\nx=\" padded \"\r\n", "A", "x", "d", 64, " padded "},
    {"enclosing single quotes are dropped", "[A]\r\nx='q'\r\n", "A", "x", "d", 64, "q"},
    {"unmatched quote stays", "[A]\r\nx=\"q\r\n", "A", "x", "d", 64, "\"q"},
    {"first of two equal keys wins", "[A]\r\nx=1\r\nX=2\r\n", "A", "x", "d", 64, "1"},
    {"first of two equal sections wins", "[A]\r\nx=1\r\n[a]\r\nx=2\r\n", "A", "x", "d", 64, "1"},
    {"value keeps later equals signs", "[A]\r\nx=a=b\r\n", "A", "x", "d", 64, "a=b"},
    {"comment lines are no keys", "[A]\r\n;x=1\r\nx=2\r\n", "A", ";x", "d", 64, "d"},
    {"LF line ends", "[A]\nx=1\ny=2\n", "A", "y", "d", 64, "2"},
    {"CR line ends", "[A]\rx=1\ry=2\r", "A", "y", "d", 64, "2"},
    {"last line without line end", "[A]\r\nx=last", "A", "x", "d", 64, "last"},
    {"value cut to the buffer", "[A]\r\nx=abcdef\r\n", "A", "x", "d", 4, "abc"},
    {"default cut to the buffer", "[A]\r\n", "A", "x", "abcdef", 3, "ab"},
    {"cut never splits a double-byte character", "[A]\r\nx=aあい\r\n", "A", "x", "d", 5, "aあ"},
    {"cut before a lead byte at the limit", "[A]\r\nx=あい\r\n", "A", "x", "d", 4, "あ"},
    // 0x83 0x41 and 0x83 0x61 are two different characters: their second bytes are no letters to fold.
    {"second bytes are not case-folded", "[A]\r\n\x83\x41=1\r\n", "A", "\x83\x61", "d", 64, "d"},
    {"double-byte key found", "[A]\r\n\x83\x41=1\r\n", "A", "\x83\x41", "d", 64, "1"},
    // 0x5D (']') as the second byte of a character does not end the section name.
    {"bracket as a second byte", "[A\x83\x5D" "B]\r\nx=1\r\n", "a\x83\x5D" "b", "x", "d", 64, "1"},
};

class ProfileReadTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ProfileReadTest, MatchesWindows) {
    const ReadCase& c = GetParam();
    TempProgramFolder folder;
    if (c.file) folder.Write("t.ini", c.file);
    std::string path = folder.Path() + "/t.ini";
    char buffer[64];
    // Filled with text, so that a result left without its closing zero does not match by luck.
    memset(buffer, 'X', sizeof buffer);
    DWORD n = GetPrivateProfileStringA(c.section, c.key, c.defaultValue, buffer, c.size, path.c_str());
    EXPECT_STREQ(buffer, c.expected);
    // The count leaves out the closing zero, also for a value that was cut: abcdef in 4 bytes
    // gives 3.
    EXPECT_EQ(n, strlen(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileReadTest, ::testing::ValuesIn(kReadCases),
                         CaseName<ReadCase>);

TEST(Profile, PathIsResolvedWithoutCase) {
    TempProgramFolder folder;
    folder.Write("Map/Test/Test.INI", "[MAP]\r\nMESH_NUMBER=3\r\n");
    // Backslashes and lower case against Map/Test/Test.INI on disk. A path that is not found would
    // give the default, 1, instead of 3.
    std::string path = folder.Path() + "\\map\\test\\test.ini";
    EXPECT_EQ(GetPrivateProfileIntA("MAP", "MESH_NUMBER", 1, path.c_str()), 3u);
}

TEST(Profile, EachReadSeesTheFileAsItIsNow) {
    TempProgramFolder folder;
    char value[16];
    // Rewritten in place with other bytes of the same length, at once: the same size and time.
    for (const char* text : {"[A]\r\nK=first\r\n", "[A]\r\nK=other\r\n", "[A]\r\nK=first\r\n"}) {
        folder.Write("a.ini", text);
        GetPrivateProfileStringA("A", "K", "", value, sizeof value, "a.ini");
        // [A], the line end and K= take 3 + 2 + 2 characters, so the value is the five from index
        // 7.
        EXPECT_STREQ(value, std::string(text).substr(7, 5).c_str());
    }
    // Two files with the same bytes, and one of them changed through a write.
    folder.Write("b.ini", "[A]\r\nK=first\r\n");
    // What is remembered of a file must belong to its path, not its contents: a.ini gets the new
    // value while b.ini, equal until now, keeps first.
    ASSERT_TRUE(WritePrivateProfileStringA("A", "K", "second", "a.ini"));
    GetPrivateProfileStringA("A", "K", "", value, sizeof value, "a.ini");
    EXPECT_STREQ(value, "second");
    GetPrivateProfileStringA("A", "K", "", value, sizeof value, "b.ini");
    EXPECT_STREQ(value, "first");
    RemoveFile("a.ini");
    // A removed file must not be answered from what was parsed before; 4 is the length of gone.
    EXPECT_EQ(GetPrivateProfileStringA("A", "K", "gone", value, sizeof value, "a.ini"), 4u);
    EXPECT_STREQ(value, "gone");
}

// A file is parsed once and kept while its size, modification time and inode stay: bytes changed
// behind a restored time are not seen, a new time is.
TEST(Profile, AFileIsReadAgainOnlyWhenItsSizeOrTimeChanged) {
    TempProgramFolder folder;
    folder.Write("c.ini", "[A]\r\nK=first\r\n");
    const std::string path = folder.Path() + "/c.ini";
    char value[16];
    GetPrivateProfileStringA("A", "K", "", value, sizeof value, "c.ini");
    EXPECT_STREQ(value, "first");
    struct stat kept;
    ASSERT_EQ(stat(path.c_str(), &kept), 0);
    // r+b writes over the file where it lies, so the inode stays, and the new text is 14 bytes as
    // the old one was.
    FILE* f = fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    fputs("[A]\r\nK=other\r\n", f);
    fclose(f);
    const timespec times[2] = {kept.st_atim, kept.st_mtim};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    GetPrivateProfileStringA("A", "K", "", value, sizeof value, "c.ini");
    // Size, time and inode match the first read, so the old parse answers although the bytes on
    // disk say other.
    EXPECT_STREQ(value, "first");
    const timespec later[2] = {kept.st_atim, {kept.st_mtim.tv_sec + 1, kept.st_mtim.tv_nsec}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), later, 0), 0);
    GetPrivateProfileStringA("A", "K", "", value, sizeof value, "c.ini");
    EXPECT_STREQ(value, "other");
}

// Integer reads take the leading number and drop the rest, so 17 apples is 17 and abc is 0. The
// default 99 comes for a missing key and also for an empty value, where a string read gives the
// empty text. The result is unsigned, so -1 comes back as 0xFFFFFFFF.
TEST(Profile, IntegerReads) {
    TempProgramFolder folder;
    folder.Write("t.ini",
                 "[N]\r\ndec=42\r\nlead=  17 apples\r\nneg=-1\r\nhex=0x1F\r\nHEX=0X1f\r\nword=abc\r\n"
                 "empty=\r\nplus=+8\r\n");
    std::string path = folder.Path() + "/t.ini";
    struct {
        const char* key;
        UINT expected;
    } cases[] = {{"dec", 42}, {"lead", 17}, {"neg", 0xFFFFFFFFu}, {"hex", 31}, {"HEX", 31},
                 {"word", 0}, {"empty", 99}, {"missing", 99}, {"plus", 8}};
    for (auto& c : cases) EXPECT_EQ(GetPrivateProfileIntA("n", c.key, 99, path.c_str()), c.expected) << c.key;
    EXPECT_EQ(GetPrivateProfileIntA("n", "x", -5, (folder.Path() + "/none.ini").c_str()), (UINT)-5);
}

// A null section asks for the names of all sections, a null key for the keys of one section. Names
// come in file order, each with its own zero, and one more zero closes the list.
TEST(Profile, ListsSectionsAndKeys) {
    TempProgramFolder folder;
    folder.Write("t.ini", "[One]\r\na=1\r\n;c=3\r\nb=2\r\n\r\n[Two]\r\nz=9\r\n");
    std::string path = folder.Path() + "/t.ini";
    char buffer[32];
    DWORD n = GetPrivateProfileStringA(nullptr, nullptr, "d", buffer, sizeof buffer, path.c_str());
    // The count takes in the zero after each name but not the closing one: One and Two with their
    // zeros are 8, so n + 1 is 9 bytes. The expected string needs its length given, since a plain
    // literal would end at the first zero.
    EXPECT_EQ(std::string(buffer, n + 1), std::string("One\0Two\0\0", 9));
    n = GetPrivateProfileStringA("ONE", nullptr, "d", buffer, sizeof buffer, path.c_str());
    EXPECT_EQ(std::string(buffer, n + 1), std::string("a\0b\0\0", 5));
    n = GetPrivateProfileStringA("none", nullptr, "d", buffer, sizeof buffer, path.c_str());
    // An unknown section gives an empty list, not the default d.
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(buffer[0], 0);
    // A list that does not fit ends in two zeros and reports size - 2.
    n = GetPrivateProfileStringA(nullptr, nullptr, "d", buffer, 7, path.c_str());
    EXPECT_EQ(n, 5u);
    // Of 7 bytes two are kept for the closing zeros, which leaves One, its zero and the T of Two.
    EXPECT_EQ(std::string(buffer, 7), std::string("One\0T\0\0", 7));
}

// One write call and the whole file it must leave. A null value deletes the key, and a null key
// deletes the section with everything in it.
struct WriteCase {
    const char* name;
    const char* before;  // null: no file yet
    const char* section;
    const char* key;
    const char* value;
    const char* after;
};

// A changed entry is written anew as key=value: the blanks around the old one go, the key keeps
// the file's spelling, and blanks in the new value stay, so x with " 2" gives x= 2. A new section
// gets an empty line before it, except in a new file. LF line ends come out as CRLF.
const WriteCase kWriteCases[] = {
    {"update in place", "[A]\r\nx=1\r\ny=2\r\n", "A", "x", "9", "[A]\r\nx=9\r\ny=2\r\n"},
    {"update keeps the file's spelling", "[Env]\r\nName=old\r\n", "ENV", "NAME", "new", "[Env]\r\nName=new\r\n"},
    {"update drops the old spacing", "[A]\r\n  x  =  1  \r\n", "A", "x", " 2", "[A]\r\nx= 2\r\n"},
    {"new key after the section's last entry", "[A]\r\nx=1\r\n\r\n[B]\r\nz=3\r\n", "A", "y", "2",
     "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n"},
    {"new key in the last section", "[A]\r\nx=1\r\n", "a", "y", "2", "[A]\r\nx=1\r\ny=2\r\n"},
    {"new section at the end", "[A]\r\nx=1\r\n", "B", "k", "v", "[A]\r\nx=1\r\n\r\n[B]\r\nk=v\r\n"},
    {"new file", nullptr, "B", "k", "v", "[B]\r\nk=v\r\n"},
    {"value kept with its blanks", nullptr, "E", "WAVE", " 1", "[E]\r\nWAVE= 1\r\n"},
    {"empty value", nullptr, "E", "NAME", "", "[E]\r\nNAME=\r\n"},
    {"value stops at a line break", nullptr, "E", "k", "a\r\n[X]\r\nb=c", "[E]\r\nk=a\r\n"},
    {"comments and other lines survive", "; top\r\n[A]\r\n; note\r\nx=1\r\n", "A", "x", "2",
     "; top\r\n[A]\r\n; note\r\nx=2\r\n"},
    {"LF file rewritten with CRLF", "[A]\nx=1\n", "A", "x", "2", "[A]\r\nx=2\r\n"},
    {"null value deletes the key", "[A]\r\nx=1\r\ny=2\r\n", "A", "x", nullptr, "[A]\r\ny=2\r\n"},
    {"null key deletes the section", "[A]\r\nx=1\r\n[B]\r\ny=2\r\n", "a", nullptr, nullptr, "[B]\r\ny=2\r\n"},
};

class ProfileWriteTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(ProfileWriteTest, MatchesWindows) {
    const WriteCase& c = GetParam();
    TempProgramFolder folder;
    if (c.before) folder.Write("t.ini", c.before);
    std::string path = folder.Path() + "/t.ini";
    EXPECT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, path.c_str()));
    EXPECT_EQ(folder.Read("t.ini"), c.after);
    // The new text goes to t.ini.tmp first and is renamed over t.ini, so a finished write leaves
    // no such file.
    EXPECT_FALSE(folder.Exists("t.ini.tmp"));
}

INSTANTIATE_TEST_SUITE_P(Cases, ProfileWriteTest, ::testing::ValuesIn(kWriteCases),
                         CaseName<WriteCase>);

TEST(Profile, WrittenValuesReadBack) {
    TempProgramFolder folder;
    std::string path = folder.Path() + "/t.ini";
    EXPECT_TRUE(WritePrivateProfileStringA("MESSAGE", "SUPPORT", "援護してくれ！", path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("ENVIRONMENT", "EFFECT_LEVEL", " 2", path.c_str()));
    char buffer[260];
    GetPrivateProfileStringA("message", "support", "", buffer, sizeof buffer, path.c_str());
    EXPECT_STREQ(buffer, "援護してくれ！");
    EXPECT_EQ(GetPrivateProfileIntA("ENVIRONMENT", "EFFECT_LEVEL", 0, path.c_str()), 2u);
}

TEST(Profile, NothingToDeleteLeavesNoFile) {
    TempProgramFolder folder;
    std::string path = folder.Path() + "/t.ini";
    // A delete that finds nothing counts as done, and must not create an empty file on the way.
    EXPECT_TRUE(WritePrivateProfileStringA("A", "x", nullptr, path.c_str()));
    EXPECT_TRUE(WritePrivateProfileStringA("A", nullptr, nullptr, path.c_str()));
    EXPECT_FALSE(folder.Exists("t.ini"));
    EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "x", "1", path.c_str()));
}

TEST(Profile, WriteIntoMissingFolderFailsCleanly) {
    TempProgramFolder folder;
    std::string path = folder.Path() + "/no/such/t.ini";
    EXPECT_FALSE(WritePrivateProfileStringA("A", "x", "1", path.c_str()));
}

// A batch reads a file once and writes it once, when it ends: reads inside it see its own writes
// and not another writer's; the file on disk changes only at the end, nested batches ending with
// the outermost.
TEST(Profile, ABatchReadsOnceAndWritesOnceAtItsEnd) {
    TempProgramFolder folder;
    folder.Write("t.ini", "[A]\r\nx=1\r\n");
    std::string path = folder.Path() + "/t.ini";
    char buffer[32];
    {
        ProfileBatch batch;
        EXPECT_EQ(GetPrivateProfileIntA("A", "x", 0, path.c_str()), 1u);
        folder.Write("t.ini", "[A]\r\nx=9\r\n");  // not seen: the batch read the file already
        EXPECT_EQ(GetPrivateProfileIntA("A", "x", 0, path.c_str()), 1u);
        {
            ProfileBatch inner;
            EXPECT_TRUE(WritePrivateProfileStringA("A", "y", "2", path.c_str()));
            EXPECT_TRUE(WritePrivateProfileStringA("B", "z", "3", path.c_str()));
            // Succeeds without touching the disk, since an outer batch is still open.
            EXPECT_TRUE(inner.End());
        }
        GetPrivateProfileStringA("B", "z", "", buffer, sizeof buffer, path.c_str());
        EXPECT_STREQ(buffer, "3");
        EXPECT_EQ(folder.Read("t.ini"), "[A]\r\nx=9\r\n") << "nothing written before the outer batch ends";
        EXPECT_TRUE(batch.End());
    }
    // Built from the x=1 that the batch read at its start, so the x=9 written from outside in the
    // meantime is lost. y follows the last entry of A, and B comes after an empty line.
    EXPECT_EQ(folder.Read("t.ini"), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("A", "y", 0, path.c_str()), 2u);
    folder.Write("t.ini", "[A]\r\nx=5\r\n");
    EXPECT_EQ(GetPrivateProfileIntA("A", "x", 0, path.c_str()), 5u) << "out of a batch every read reads the file";

    ProfileBatch intoNowhere;
    // Inside a batch a write changes the text in memory alone, so a folder that does not exist is
    // not noticed here.
    EXPECT_TRUE(WritePrivateProfileStringA("A", "x", "1", (folder.Path() + "/no/such/t.ini").c_str()));
    EXPECT_FALSE(intoNowhere.End()) << "the failed write shows when the batch ends";
}

// Edits in a batch read back and end in the file as the same edits made one by one do: values
// replaced, keys and sections added, deleted and quoted, names in another case.
TEST(Profile, EditsInABatchEndAsEditsOneByOne) {
    struct Edit {
        const char *section, *key, *value;
    } edits[] = {{"A", "x", "2"},          {"a", "Y", " 'quoted' "}, {"B", "z", "3"},   {"A", "x", nullptr},
                 {"C", "w", "=eq=uals="}, {"B", nullptr, nullptr},  {"A", "v", "4"},   {"c", "W", "5"}};
    const std::string start = "; comment\n[A]\r\nx=1\r\n\r\n[B]\ny = 9\n";
    TempProgramFolder folder;
    const std::string path = folder.Path() + "/t.ini";
    // Every key of every section after each edit.
    auto values = [&] {
        // Fifteen values in a fixed order, none for a missing key. After the first edit, x=2, this
        // gives 2;none;none;none;none; for A, none;9;none;none;none; for B and five times none;
        // for C.
        std::string all;
        char v[64];
        for (const char* section : {"A", "B", "C"})
            for (const char* key : {"x", "y", "z", "w", "v"}) {
                GetPrivateProfileStringA(section, key, "none", v, sizeof v, path.c_str());
                all += std::string(v) + ";";
            }
        return all;
    };
    folder.Write("t.ini", start);
    std::vector<std::string> oneByOne;
    for (const Edit& e : edits) {
        EXPECT_TRUE(WritePrivateProfileStringA(e.section, e.key, e.value, path.c_str()));
        oneByOne.push_back(values());
    }
    const std::string written = folder.Read("t.ini");
    folder.Write("t.ini", start);
    {
        ProfileBatch batch;
        for (size_t i = 0; i < std::size(edits); ++i) {
            EXPECT_TRUE(WritePrivateProfileStringA(edits[i].section, edits[i].key, edits[i].value, path.c_str()));
            EXPECT_EQ(values(), oneByOne[i]) << "after edit " << i;
        }
        // Still inside the batch, so the disk has the start text; leaving the scope ends the batch
        // and writes.
        EXPECT_EQ(folder.Read("t.ini"), start);
    }
    EXPECT_EQ(folder.Read("t.ini"), written);
}

// Stands in for a crash: _exit ends the process at once, with no destructors, exit handlers or
// stream flushes. The 7 tells this end apart from the 0 of a child whose hook did not run.
[[noreturn]] void DieBeforeRename(const char*) { _exit(7); }

// A crash between writing the new file and renaming it leaves the old file whole, and the next write
// goes through.
TEST(Profile, CrashBeforeRenameKeepsTheOldFile) {
    TempProgramFolder folder;
    const std::string before = "[A]\r\nx=1\r\ny=2\r\n";
    folder.Write("t.ini", before);
    std::string path = folder.Path() + "/t.ini";

    // Forked so that the crash takes the child alone. The hook is set in the child's copy of
    // memory, so the parent's write further down goes through without it.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SetProfileWriteHookForTests(DieBeforeRename);
        WritePrivateProfileStringA("A", "x", "changed", path.c_str());
        _exit(0);  // not reached when the hook runs
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 7);
    EXPECT_EQ(folder.Read("t.ini"), before);
    // The full new text was on disk before the rename, so a crash at this point loses the change
    // but not the old file.
    EXPECT_EQ(folder.Read("t.ini.tmp"), "[A]\r\nx=changed\r\ny=2\r\n");

    // Writes over the t.ini.tmp the child left. x=1 in the result shows that the new text is built
    // from t.ini and not from the leftover.
    EXPECT_TRUE(WritePrivateProfileStringA("A", "y", "3", path.c_str()));
    EXPECT_EQ(folder.Read("t.ini"), "[A]\r\nx=1\r\ny=3\r\n");
    EXPECT_FALSE(folder.Exists("t.ini.tmp"));
}

}  // namespace
