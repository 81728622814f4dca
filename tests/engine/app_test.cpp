/*
 * Checks the shell around the game: the frame loop, the window procedure, the default device
 * states, the debug log and the command-line options. A HeadlessApp brings the shell up over a
 * recording device; the tests then call RunFrame, PumpMessages or WindowProc directly and read
 * back the shell's globals, the recorded device calls or the bytes of debug.txt. The globals
 * outlive a single test, so several tests put a neutral value back at their end.
 */
#include "engine/app.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "engine/debug_log.h"
#include "engine/device3d.h"
#include "engine/frame_timer.h"
#include "engine/input.h"
#include "platform/os/charset.h"
#include "platform/os/clock.h"
#include "platform/os/command_line.h"
#include "platform/render/recording_device.h"
#include "tests/support/headless_app.h"
#include "tests/support/test_support.h"

namespace {

// Empties the queue, a waiting quit message included, so that the next PumpMessages answers only
// to what the test itself causes.
void DrainMessages() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
}

int g_sceneCalls[2];
void SceneA() {
    ++g_sceneCalls[0];
    // A block-scope extern names a member of the innermost enclosing namespace, so this is the
    // SceneB of the unnamed namespace defined just below, not a global function.
    extern void SceneB();
    g_App.scene = SceneB;  // runs from the next frame on
}
void SceneB() { ++g_sceneCalls[1]; }

// The members are built in this order and destroyed in reverse: the program folder exists before
// the app starts and is still there when the app goes. The clock is destroyed first, so TearDown
// has to take it out of use beforehand.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(app.started());
        // The manual clock goes in before the frame timer is initialised, so the timer's starting
        // values and the later frames read the same clock.
        SetTestClock(&clock);
        g_FrameTimer.Init();
        DrainMessages();
    }
    void TearDown() override { SetTestClock(nullptr); }
    TempProgramFolder folder;
    HeadlessApp app;
    ManualClock clock;
};

TEST_F(ShellTest, InstallsTheEmptySceneAndSwitchesFromTheNextFrame) {
    EXPECT_NE(g_App.scene, nullptr);
    g_sceneCalls[0] = g_sceneCalls[1] = 0;
    g_App.scene = SceneA;
    // SceneA replaces itself while it runs, yet this frame must not go on to SceneB. The two
    // frames after it give SceneB its count of 2.
    RunFrame();
    EXPECT_EQ(g_sceneCalls[0], 1);
    EXPECT_EQ(g_sceneCalls[1], 0);
    RunFrame();
    RunFrame();
    EXPECT_EQ(g_sceneCalls[0], 1);
    EXPECT_EQ(g_sceneCalls[1], 2);
}

TEST_F(ShellTest, QuitKeyStillRunsTheSceneOnceAndEndsAtTheNextPump) {
    g_sceneCalls[1] = 0;
    g_App.scene = SceneB;
    int frameIndex = g_FrameTimer.frameIndex;
    // DirectInput marks a held key with the high bit, 0x80. The key does not cut the frame short:
    // the scene count and the frame index still rise by one, and only the pump afterwards returns
    // 0.
    app.input.keys[DIK_ESCAPE] = 0x80;
    RunFrame();
    EXPECT_EQ(g_sceneCalls[1], 1);
    EXPECT_EQ(g_FrameTimer.frameIndex, frameIndex + 1);
    EXPECT_EQ(PumpMessages(), 0);
}

// What the shell saw of the game, in order.
std::string g_shellEvents;
int g_runFrames = 0;
void RunScene() {
    g_shellEvents += "frame ";
    if (++g_runFrames == 3) RequestClose();
}
void RunInit() {
    // The window and the empty scene must both be in place before the game's init runs, since init
    // replaces that scene with its own.
    g_shellEvents += g_MainWindow && g_App.scene == NullScene ? "init-after-platform " : "init-early ";
    g_App.scene = RunScene;
}
void RunShutdown() { g_shellEvents += g_MainWindow ? "shutdown-before-free" : "shutdown-late"; }
void RunStep() { g_shellEvents += "step "; }

TEST(ShellOrder, TheGameComesUpAfterThePlatformRunsItsFramesAndShutsDownBeforeTheFree) {
    HeadlessApp app(RenderBackend::Recording, {}, false);
    ManualClock clock;
    SetTestClock(&clock);
    g_shellEvents.clear();
    g_runFrames = 0;
    EXPECT_EQ(RunApplication(nullptr, {RunInit, RunShutdown, RunStep}), 0);
    // The frame that asks to close still runs whole; the loop ends at the next pump. The game's
    // step comes before each scene.
    EXPECT_EQ(g_shellEvents, "init-after-platform step frame step frame step frame shutdown-before-free");
    // Takes the step hook out, so that frames run by later tests cannot call RunStep.
    g_App.frameStep = nullptr;
    SetTestClock(nullptr);
}

// One message with the answer WindowProc must give. quits says whether it must leave a quit
// behind, which shows as 0 from the next PumpMessages instead of 1.
struct MessageCase {
    UINT message;
    WPARAM wParam;
    LRESULT result;
    bool quits;
};

TEST_F(ShellTest, WindowProcedureAnswersItsMessageTable) {
    const MessageCase cases[] = {
        {WM_SYSCOMMAND, SC_SCREENSAVE, 1, false}, {WM_SYSCOMMAND, SC_MONITORPOWER, 1, false},
        {WM_SYSCOMMAND, SC_KEYMENU, 1, false},    {WM_SYSCOMMAND, SC_MOUSEMENU, 1, false},
        {WM_SYSCOMMAND, 0xF093, 1, false},        {WM_SYSCOMMAND, SC_MINIMIZE, 0, false},
        {WM_PAINT, 0, 0, false},                  {WM_DISPLAYCHANGE, 0, 0, false},
        {WM_APP + 1, 0, 0, false},                {WM_CLOSE, 0, 0, true},
    };
    for (const MessageCase& c : cases) {
        DrainMessages();
        EXPECT_EQ(WindowProc(g_MainWindow, c.message, c.wParam, 0), c.result) << std::hex << c.message << " " << c.wParam;
        EXPECT_EQ(PumpMessages(), c.quits ? 0 : 1) << std::hex << c.message;
    }
}

TEST_F(ShellTest, QuitEndsThePumpAndLeavesLaterMessagesWaiting) {
    PostQuitMessage(0);
    // The quit is posted first, so a pump that emptied the whole queue before answering would
    // swallow the WM_CLOSE too. It has to be found still waiting.
    PostMessageA(g_MainWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(PumpMessages(), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(msg.message, (UINT)WM_CLOSE);
}

TEST_F(ShellTest, SizeChangesTheClientSizeOnlyInAWindow) {
    g_ClientWidth = 123;
    g_Windowed = 0;
    WindowProc(g_MainWindow, WM_SIZE, 0, 0);
    EXPECT_EQ(g_ClientWidth, 123);
    g_Windowed = 1;
    // The message carries 0 in lParam, yet 640 x 480 comes out, so the size does not come from the
    // message's own parameter.
    WindowProc(g_MainWindow, WM_SIZE, 0, 0);
    EXPECT_EQ(g_ClientWidth, 640);
    EXPECT_EQ(g_ClientHeight, 480);
    g_Windowed = 0;
}

TEST_F(ShellTest, DialogFollowsTheMainWindowBySameOffset) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.lpszClassName = "TEST_DIALOG";
    RegisterClassA(&wc);
    HWND dialog = CreateWindowExA(0, "TEST_DIALOG", "", 0, 300, 200, 100, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(dialog, nullptr);
    // The move is measured against the last known place: from (10, 20) to (15, 10) is +5 and -10,
    // which takes the dialog from (300, 200) to (305, 190).
    g_LastWindowPos = POINT{10, 20};
    g_DialogPos = POINT{300, 200};
    g_DialogWindow = dialog;
    WindowProc(g_MainWindow, WM_MOVE, 0, MAKELPARAM(15, 10));
    EXPECT_EQ(g_DialogPos.x, 305);
    EXPECT_EQ(g_DialogPos.y, 190);
    EXPECT_EQ(g_LastWindowPos.x, 15);
    EXPECT_EQ(g_LastWindowPos.y, 10);
    POINT p{0, 0};
    ClientToScreen(dialog, &p);
    EXPECT_EQ(p.x, 305);
    EXPECT_EQ(p.y, 190);
    // The handle is dropped before the window is destroyed, so no later WM_MOVE can try to move a
    // dead window.
    g_DialogWindow = nullptr;
    DestroyWindow(dialog);
}

TEST_F(ShellTest, DefaultRenderStatesAndTransforms) {
    auto* dev = RecordingDevice::Current();
    ASSERT_NE(dev, nullptr);
    ASSERT_EQ((IDirect3DDevice8*)dev, g_Device);
    struct StateCase {
        D3DRENDERSTATETYPE state;
        DWORD value;
    } states[] = {
        {D3DRS_LIGHTING, TRUE},         {D3DRS_AMBIENT, 0xFF808080},         {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_SHADEMODE, D3DSHADE_GOURAUD}, {D3DRS_CULLMODE, D3DCULL_CCW},   {D3DRS_ZENABLE, TRUE},
        {D3DRS_ZWRITEENABLE, TRUE},     {D3DRS_FOGENABLE, FALSE},            {D3DRS_ALPHABLENDENABLE, TRUE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA}, {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    };
    for (const StateCase& s : states) EXPECT_EQ(dev->RenderState(s.state), s.value) << s.state;
    struct StageCase {
        D3DTEXTURESTAGESTATETYPE type;
        DWORD value;
    } stages[] = {
        {D3DTSS_COLOROP, D3DTOP_MODULATE}, {D3DTSS_COLORARG1, D3DTA_TEXTURE}, {D3DTSS_COLORARG2, D3DTA_DIFFUSE},
        {D3DTSS_ALPHAOP, D3DTOP_MODULATE}, {D3DTSS_ALPHAARG1, D3DTA_TEXTURE}, {D3DTSS_ALPHAARG2, D3DTA_DIFFUSE},
        {D3DTSS_MAGFILTER, D3DTEXF_POINT}, {D3DTSS_MINFILTER, D3DTEXF_POINT}, {D3DTSS_MIPFILTER, D3DTEXF_POINT},
    };
    for (const StageCase& s : stages) EXPECT_EQ(dev->StageState(0, s.type), s.value) << s.type;
    ASSERT_FALSE(dev->clears.empty());
    EXPECT_EQ(dev->clears.front().flags, (DWORD)(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER));
    EXPECT_EQ(dev->clears.front().colour, 0u);
    EXPECT_EQ(dev->CountCalls("SetClipStatus FFF FFF"), 1);

    // The view looks from (0, 0, -1) at the origin; the projection is pi/4, 4:3, 0.1 to 500.
    D3DXVECTOR3 p(0.0f, 0.0f, 4.0f), out;
    D3DXVec3TransformCoord(&out, &p, &g_ViewMatrix);
    EXPECT_FLOAT_EQ(out.z, 5.0f);
    EXPECT_FLOAT_EQ(g_ProjMatrix._22, 1.0f / std::tan(0.7853982f / 2.0f));
    // The picture is 4:3, so the horizontal factor is the vertical one divided by 4/3, that is
    // times 0.75.
    EXPECT_FLOAT_EQ(g_ProjMatrix._11, g_ProjMatrix._22 * 0.75f);
    EXPECT_FLOAT_EQ(g_ProjMatrix._33, 500.0f / (500.0f - 0.1f));
    EXPECT_FLOAT_EQ(g_ProjMatrix._34, 1.0f);
    // Maps the projected range -1 to 1 onto 640 x 480 pixels: x = 1 gives 320 + 320 = 640. Pixel
    // rows count downwards, hence the negative y factor: y = 1 gives -240 + 240 = 0.
    EXPECT_FLOAT_EQ(g_ScreenMatrix._11, 320.0f);
    EXPECT_FLOAT_EQ(g_ScreenMatrix._22, -240.0f);
    EXPECT_FLOAT_EQ(g_ScreenMatrix._41, 320.0f);
    EXPECT_FLOAT_EQ(g_ScreenMatrix._42, 240.0f);
    D3DXVECTOR3 v(1.0f, 2.0f, 3.0f);
    // Both surface matrices swap y and z; the lower one also negates the two, so (1, 2, 3) becomes
    // (1, -3, -2).
    D3DXVec3TransformCoord(&out, &v, &g_SurfaceMatrixAbove);
    EXPECT_EQ(out, D3DXVECTOR3(1.0f, 3.0f, 2.0f));
    D3DXVec3TransformCoord(&out, &v, &g_SurfaceMatrixBelow);
    EXPECT_EQ(out, D3DXVECTOR3(1.0f, -3.0f, -2.0f));
}

TEST_F(ShellTest, BeginFrameClearsThePictureOnlyForANonZeroColour) {
    auto* dev = RecordingDevice::Current();
    dev->ClearRecord();
    ASSERT_EQ(BeginFrame(0), 1);
    EndFrame();
    // Opaque black is non-zero because of its alpha byte, so it does clear the picture; plain 0
    // means that only the depth is cleared.
    ASSERT_EQ(BeginFrame(0xFF000000), 1);
    EndFrame();
    ASSERT_EQ(dev->clears.size(), 2u);
    EXPECT_EQ(dev->clears[0].flags, (DWORD)D3DCLEAR_ZBUFFER);
    EXPECT_EQ(dev->clears[1].flags, (DWORD)(D3DCLEAR_ZBUFFER | D3DCLEAR_TARGET));
    EXPECT_EQ(dev->clears[1].colour, 0xFF000000u);
    EXPECT_FLOAT_EQ(dev->clears[0].z, 1.0f);
    EXPECT_EQ(dev->presents, 2);
}

TEST_F(ShellTest, BeginFrameDerivesTheWorldToPixelMatrix) {
    D3DXVECTOR3 eye(0, 5, -10), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixLookAtLH(&g_ViewMatrix, &eye, &at, &up);
    ASSERT_EQ(BeginFrame(0), 1);
    EndFrame();
    // The point looked at lands in the picture's centre; the eye's inverse view gives it back.
    D3DXVECTOR3 pixel;
    D3DXVec3TransformCoord(&pixel, &at, &g_ViewProjScreenMatrix);
    EXPECT_NEAR(pixel.x, 320.0f, 1e-3);
    EXPECT_NEAR(pixel.y, 240.0f, 1e-3);
    EXPECT_NEAR(g_InvViewMatrix._41, 0.0f, 1e-5);
    EXPECT_NEAR(g_InvViewMatrix._42, 5.0f, 1e-5);
    EXPECT_NEAR(g_InvViewMatrix._43, -10.0f, 1e-5);
    D3DXVECTOR3 back;
    // pixel still carries its depth in z, which is what lets the inverse lead back to one world
    // point rather than a line of sight.
    D3DXVec3TransformCoord(&back, &pixel, &g_InvViewProjScreenMatrix);
    EXPECT_NEAR(back.y, 0.0f, 1e-3);
}

// The log: separator and Init lines in order, appended run after run, bytes as formatted.
class DebugLogTest : public ::testing::Test {
protected:
    TempProgramFolder folder;
    // The log as written: CP932 bytes, like the literals of this file.
    std::string Log() { return folder.Read("debug.txt"); }
};

TEST_F(DebugLogTest, WithoutTheOptionNoFileIsWritten) {
    {
        HeadlessApp app(RenderBackend::Recording, {"-win"});
        ASSERT_TRUE(app.started());
        DebugLog("load(%s) ... ", "x.bmp");
    }
    EXPECT_FALSE(folder.Exists("debug.txt"));
}

TEST_F(DebugLogTest, StartUpWritesSeparatorsAndInitLinesInOrder) {
    {
        // The block ends before the log is read, because the Free lines are written as the app is
        // destroyed.
        HeadlessApp app(RenderBackend::Recording, {"-dbf"});
        ASSERT_TRUE(app.started());
    }
    std::string log = Log();
    const std::string sep = "----------------------------------------\n";
    ASSERT_EQ(log.compare(0, sep.size() + 16, sep + "InitDebugStream\n"), 0) << Cp932ToUtf8(log);
    const char* order[] = {"InitDebugStream\n", "OS = ID ", "利用可能／搭載メモリ = ", "InitDirect3D\n",
                           "アダプタ数 = 1\n", "アダプタID = D3DADAPTER_DEFAULT\n", "アダプタ名 = Recording device\n",
                           "ウインドウ化 = OFF\n", "選択されたモード = 640 x 480 D3DFMT_X8R8G8B8 (D3DFMT_D24X8)\n",
                           "デバイスタイプ = TnLHAL\n", "最大プリミティブ = ", "テクスチャー{\n",
                           "InitDirectInput\n", "FreeInput\n", "FreeDirect3D\n"};
    size_t pos = 0;
    for (const char* line : order) {
        size_t at = log.find(line, pos);
        ASSERT_NE(at, std::string::npos) << "missing or out of order: " << Cp932ToUtf8(line) << "\n" << Cp932ToUtf8(log);
        // The separator must stand directly before a listed line exactly when that line opens an
        // Init or Free section. The subtraction cannot go below zero: the first line found lies
        // right after the opening separator and the later ones follow it.
        EXPECT_EQ(log.compare(at - sep.size(), sep.size(), sep) == 0,
                  std::string(line).find("Init") == 0 || std::string(line).find("Free") == 0)
            << line;
        pos = at;
    }
}

TEST_F(DebugLogTest, SecondRunAppendsAndTextIsWrittenUnformattedBytesIntact) {
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans", "-dbf"});
    InitDebugStream();
    // The argument holds a percent sign of its own: if the finished text were used as a format a
    // second time, the sign would be read as the start of a conversion.
    DebugLog("load(%s) ... ", "100%.bmp");
    DebugLog("failed.\n");
    InitDebugStream();
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans"});
    std::string log = Log();
    EXPECT_NE(log.find("load(100%.bmp) ... failed.\n"), std::string::npos);
    size_t first = log.find("InitDebugStream\n");
    ASSERT_NE(first, std::string::npos);
    EXPECT_NE(log.find("InitDebugStream\n", first + 1), std::string::npos);
    g_DebugLogPath[0] = 0;
}

TEST_F(DebugLogTest, WindowEventsAreLoggedInAngleBrackets) {
    HeadlessApp app(RenderBackend::Recording, {"-dbf", "-win"});
    ASSERT_TRUE(app.started());
    struct Case {
        UINT message;
        WPARAM wParam;
        const char* line;
    } cases[] = {
        {WM_ACTIVATEAPP, 1, "<アクティブ>\n"},
        {WM_ACTIVATEAPP, 0, "<非アクティブ>\n"},
        {WM_DISPLAYCHANGE, 0, "<ディスプレイモードの変更>\n"},
        {WM_SIZE, 0, "<クライアント領域 640 x 480>\n"},
    };
    for (const Case& c : cases) {
        size_t before = Log().size();
        WindowProc(g_MainWindow, c.message, c.wParam, 0);
        EXPECT_EQ(Log().substr(before), c.line) << Cp932ToUtf8(c.line);
    }
}

TEST(Options, MatchWholeArgumentsAfterTheProgramName) {
    // -2nd is only the beginning of -2ndx and /3DS differs in case, so neither counts as given.
    SetCommandLineArgs(std::vector<std::string>{"-win", "-dbf", "/3ds", "-2ndx"});
    EXPECT_EQ(HasOption("-dbf"), 1);
    EXPECT_EQ(HasOption("/3ds"), 1);
    EXPECT_EQ(HasOption("-win"), 0) << "argument 0 is the program";
    EXPECT_EQ(HasOption("-2nd"), 0);
    EXPECT_EQ(HasOption("/3DS"), 0);
    SetCommandLineArgs(std::vector<std::string>{"TessorVorlans"});
}

TEST(Options, WindowedOnlyWithTheOption) {
    {
        HeadlessApp app(RenderBackend::Recording, {"-win"});
        EXPECT_EQ(g_Windowed, 1);
        EXPECT_EQ(g_PresentParams.SwapEffect, D3DSWAPEFFECT_DISCARD);
    }
    {
        HeadlessApp app(RenderBackend::Recording);
        EXPECT_EQ(g_Windowed, 0);
        EXPECT_EQ(g_PresentParams.SwapEffect, D3DSWAPEFFECT_COPY);
        EXPECT_EQ(g_PresentParams.FullScreen_PresentationInterval, (UINT)D3DPRESENT_INTERVAL_IMMEDIATE);
    }
}

TEST(ModuleDirectory, EndsWithItsSeparator) {
    TempProgramFolder folder;
    char dir[MAX_PATH];
    GetModuleDirectory(dir);
    EXPECT_EQ(std::string(dir), folder.Path() + "/");
}

}  // namespace
