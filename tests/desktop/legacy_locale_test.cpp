// The program in a locale of an 8-bit encoding, as some older systems still run: the system's
// reasons in its error boxes read as the system words them. The locales are compiled into the
// run's own folder (LOCPATH), so the system need not have them. The box's text is read as a screen
// reader reads it (tests/desktop/accessibility_bus.h).

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>

#include "tests/desktop/accessibility_bus.h"
#include "tests/desktop/child_process.h"
#include "tests/desktop/desktop_test.h"

namespace vantoro::desktop {
namespace {

class LegacyLocale : public DesktopTest {
  protected:
    LegacyLocale() : bus(program.root()) {
        program.addEnvironment("DBUS_SESSION_BUS_ADDRESS=" + bus.address());
    }

    fs::path locales() const { return program.root() / "locales"; }

    // Compiles the locale of the language (de_DE) in the charmap (ISO-8859-1) as NAME.CHARMAP;
    // false when the system lacks the locale's sources.
    bool makeLocale(const std::string& language, const std::string& charmap) const {
        fs::create_directories(locales());
        const fs::path target = locales() / (language + "." + charmap);
        // localedef warns (and says so in its status) about characters a charmap lacks.
        run({"localedef", "-i", language, "-f", charmap, target.string()}, {});
        return fs::exists(target / "LC_MESSAGES");
    }

    // The system's reason for the error as the language words it, in UTF-8: told by the system in
    // the language's UTF-8 locale.
    std::string reasonIn(const std::string& language, int error) const {
        setenv("LOCPATH", locales().c_str(), 1);
        const locale_t utf8 = newlocale(LC_ALL_MASK, (language + ".UTF-8").c_str(), nullptr);
        unsetenv("LOCPATH");
        if (utf8 == nullptr) return "";
        std::string reason = strerror_l(error, utf8);
        freelocale(utf8);
        return reason;
    }

    AccessibilityBus bus;
};

TEST_F(LegacyLocale, TheSystemsReasonReadsAsTheSystemWordsIt) {
    struct Case {
        std::string language;
        std::string charmap;
        std::string entry;  // a listed photo that cannot be opened
        int error;
    };
    const std::string folder = (program.work() / "album.png").string();
    const std::string pipe = (program.work() / "pipe.png").string();
    const Case cases[] = {
        // A folder under a photo's name.
        {"ru_RU", "KOI8-R", folder, EISDIR},
        // A pipe, not a regular file: "Das Argument ist ungültig".
        {"de_DE", "ISO-8859-1", pipe, EINVAL},
    };
    fs::create_directories(folder);
    ASSERT_EQ(mkfifo(pipe.c_str(), 0644), 0);
    for (const Case& c : cases) {
        if (!makeLocale(c.language, c.charmap) || !makeLocale(c.language, "UTF-8")) {
            GTEST_SKIP() << "the system has no sources of the locale " << c.language
                         << " (Debian's locales package)";
        }
    }

    for (const Case& c : cases) {
        SCOPED_TRACE(c.language + "." + c.charmap);
        const std::string reason = reasonIn(c.language, c.error);
        // A reason in English proves nothing: the language's own has letters beyond ASCII.
        ASSERT_TRUE(std::any_of(reason.begin(), reason.end(), [](char b) { return b & 0x80; }))
            << "no translated reason: " << reason;

        // Each run in its own locale: the later assignments stand.
        program.kill();
        program.writeList(kViewedFile, {c.entry});
        settings({"Top=100", "Left=50", "Viewed_Photos_Enable=1"});
        program.addEnvironment("LOCPATH=" + locales().string());
        program.addEnvironment("LC_ALL=" + c.language + "." + c.charmap);
        program.start();
        program.clickAt(form::entry(form::kViewedBox, 0));
        ASSERT_NE(program.waitForWindow(kBoxCaption), 0u) << "no error box";
        const std::string wanted = "Cannot open file \"" + c.entry + "\". " + reason + ".";
        AccessibleNode tree;
        EXPECT_TRUE(waitUntil([&] {
            tree = bus.tree();
            return tree.find("label", wanted) != nullptr;
        })) << "wanted the box to say: "
            << wanted << "\n"
            << tree.describe();
    }
}

}  // namespace
}  // namespace vantoro::desktop
