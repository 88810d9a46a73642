// What a screen reader is told of the window over AT-SPI: which read-out is which, what each
// shows, what the picture is, and that the window is a window.
#include "KorvaneTest.h"
#include "ProgramUnderTest.h"
#include "tests/testing/AccessibleTree.h"

#include <cstdlib>

namespace e2e {

namespace {

// Until the toolkit has registered the program with the bus and published its controls.
constexpr Milliseconds PublishPatience { 10000 };
constexpr Milliseconds ReadoutPatience { 3000 };

class Accessibility : public KorvaneTest
{
protected:
    void SetUp() override
    {
        if (underWine())
            GTEST_SKIP() << "Wine publishes no AT-SPI tree of a Windows program";
        if (!std::getenv("KORVANE_E2E_OWN_SESSION_BUS"))
            GTEST_SKIP() << "turns the session's accessibility on, so it runs on a bus of its "
                            "own: KORVANE_E2E_OWN_SESSION_BUS=1 dbus-run-session -- korvane_e2e "
                            "... --gtest_filter=Accessibility*";
        if (const auto* session = chooseSession())
            harness::AccessibleTree::enableForTheSession(session->environment());
        KorvaneTest::SetUp();
    }

    // The program's tree once it shows its controls.
    harness::AccessibleNode published()
    {
        std::optional<harness::AccessibleNode> tree;
        eventually(
            [&] {
                tree = harness::AccessibleTree::ofProcess(programPid());
                return tree && tree->find("Scope");
            },
            PublishPatience);
        if (!tree)
            ADD_FAILURE() << "the program is not on the accessibility bus after "
                          << PublishPatience.count() << " ms";
        return tree.value_or(harness::AccessibleNode {});
    }

    // Whether the named read-out comes to read `expected`.
    ::testing::AssertionResult reads(const std::string& name, int expected)
    {
        const std::string wanted { std::to_string(expected) };
        std::string read;
        const bool found { eventually(
            [&] {
                const auto tree = harness::AccessibleTree::ofProcess(programPid());
                const auto* box = tree ? tree->find(name) : nullptr;
                read = box && box->text ? *box->text : "(no text)";
                return read == wanted;
            },
            ReadoutPatience) };
        if (found)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << name << " reads \"" << read << "\", not " << wanted;
    }
};

} // namespace

TEST_F(Accessibility, TheWindowIsAFrameWithItsTitle)
{
    const auto application = published();
    ASSERT_EQ(application.children.size(), 1U);
    const auto& window = application.children.front();
    EXPECT_EQ(window.role, "frame");
    EXPECT_EQ(window.name, "Korvane");
}

// The upper box is the pointer's X, the lower its Y; each is named for what it shows, editable
// and in the keyboard order as before.
TEST_F(Accessibility, EachReadOutIsNamedForItsCoordinateAndReadsIt)
{
    const auto tree = published();
    const auto* x = tree.find("Pointer X");
    const auto* y = tree.find("Pointer Y");
    ASSERT_TRUE(x && y) << "no read-out is named Pointer X and Pointer Y";
    for (const auto* box : { x, y }) {
        EXPECT_EQ(box->role, "text") << box->name;
        EXPECT_TRUE(box->editable) << box->name;
        EXPECT_TRUE(box->focusable) << box->name;
    }
    EXPECT_LT(x->top, y->top) << "Pointer X is not the upper box";

    const ScreenPoint pointer { 431, 257 };
    movePointer(pointer);
    EXPECT_TRUE(reads("Pointer X", pointer.x));
    EXPECT_TRUE(reads("Pointer Y", pointer.y));
}

TEST_F(Accessibility, ThePictureIsNamed)
{
    const auto tree = published();
    const auto* picture = tree.find("Scope");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->role, "image");
}

} // namespace e2e
