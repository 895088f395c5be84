#include <gtest/gtest.h>

#include <cstdlib>

#include "gfx/gfx.h"
#include "mouse/mouse.h"
#include "platform/screen.h"
#include "support/child.h"

namespace {

class MouseTest : public testing::Test {
  protected:
    void SetUp() override {
        // A failed assertion here skips the test body, but TearDown still runs.
        ASSERT_TRUE(screen::Open("VGA", 2));
        ScrMaxX = 639, ScrMaxY = 479;
        UseMouse = 0;
    }
    void TearDown() override {
        PlatformResetInput();
        PlatformCloseDisplay();
        UseMouse = 0;
    }
};

} // namespace

TEST_F(MouseTest, DriverResetHidesThePointerAndShowsNestAsHideCounts) {
    CheckMouseDriver();
    ASSERT_EQ(UseMouse, 1);
    EXPECT_FALSE(PlatformMouseVisible());
    ShowMousePointer();
    EXPECT_TRUE(PlatformMouseVisible());
    // Unmatched hides go 1, 2, then 1 after the next show and 0 after the one following; the
    // pointer is visible only at 0.
    HideMousePointer();
    HideMousePointer();
    ShowMousePointer();
    EXPECT_FALSE(PlatformMouseVisible()) << "one hide still unmatched";
    ShowMousePointer();
    EXPECT_TRUE(PlatformMouseVisible());
    ShowMousePointer(); // an extra show does not make a later hide void
    HideMousePointer();
    EXPECT_FALSE(PlatformMouseVisible());
    ShowMousePointer();
    // The reset hides it again.
    CheckMouseDriver();
    EXPECT_FALSE(PlatformMouseVisible());
}

// The brackets around drawing hide and show a present pointer, and leave
// the driver alone when the program uses no mouse.
TEST_F(MouseTest, DrawingBracketsHideAndShowOnlyAMouseInUse) {
    CheckMouseDriver();
    ASSERT_EQ(UseMouse, 1);
    ShowMousePointer();
    HidePointer();
    EXPECT_FALSE(PlatformMouseVisible());
    HidePointer();
    ShowPointer();
    EXPECT_FALSE(PlatformMouseVisible()) << "one hide still unmatched";
    ShowPointer();
    EXPECT_TRUE(PlatformMouseVisible());

    UseMouse = 0;
    HidePointer();
    EXPECT_TRUE(PlatformMouseVisible());
    HideMousePointer();
    ShowPointer();
    EXPECT_FALSE(PlatformMouseVisible());
}

TEST_F(MouseTest, NoMouseWhenTheEnvironmentSaysNone) {
    // The child keeps the changed environment away from the other tests.
    fixture::ChildResult r = fixture::RunInChild([] {
        setenv("TALVERIN_MOUSE", "none", 1);
        PlatformResetInput();
        CheckMouseDriver();
        std::printf("%d\n", UseMouse);
    });
    EXPECT_EQ(r.out, "0\n");
    PlatformSetMousePresent(false);
    CheckMouseDriver();
    EXPECT_EQ(UseMouse, 0);
}

TEST_F(MouseTest, PositionButtonsAndLimits) {
    CheckMouseDriver();
    // Starting from -1 shows that the outputs were written.
    int x = -1, y = -1, b = -1;
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
    PlatformPushInputLine("mouse 17 33 3");
    PlatformKeyWaiting();
    GetMouseCoords(&x, &y, &b);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 33);
    EXPECT_EQ(b, 3) << "left and right together";
    GetMouseCoords(nullptr, nullptr, nullptr);
    SetMouseCoords(600, 10);
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 600);
    EXPECT_EQ(y, 10);
    // The pointer stood at (600, 10), and the new limits move it to (200, 50) at once, without
    // another call to place it.
    SetMouseLimits(200, 300, 100, 50); // put in order: 100..200, 50..300
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 50);
    SetMouseCoords(0, 1000);
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 300);
    ResetMouseLimits();
    SetMouseCoords(639, 479);
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 479);
    SetMouseCoords(640, -1);
    GetMouseCoords(&x, &y, nullptr);
    EXPECT_EQ(x, 639);
    EXPECT_EQ(y, 0);
}
