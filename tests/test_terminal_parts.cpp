// The terminal Host's parts that need no terminal: the key decoder, the text
// layout of its notices, the signal watch and the hiding of standard error.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "platform/key_decoder.h"
#include "platform/terminal_signals.h"
#include "platform/text_layout.h"

using namespace korvanth;

namespace {

// Stands for a key curses recognised in the inputs below.
constexpr char32_t kNamedEnter = 0x110000;
constexpr char32_t kNamedOther = 0x110001;
// Ends a read: what curses gives when nothing more waits.
constexpr char32_t kEnd = 0x110002;

std::vector<Key> Decode(std::u32string input) {
    KeyDecoder d;
    std::vector<Key> keys;
    for (char32_t c : input) {
        if (c == kNamedEnter)
            d.namedKey(kKeyEnter, keys);
        else if (c == kNamedOther)
            d.namedKey(0, keys);
        else if (c == kEnd)
            d.endOfInput(keys);
        else
            d.character(c, keys);
    }
    d.endOfInput(keys);
    return keys;
}

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) == 1 && (p.revents & POLLIN);
}

}  // namespace

TEST(KeyDecoder, TurnsTerminalInputIntoTheGamesKeys) {
    const Key E = kKeyEsc, N = kKeyEnter, B = kKeyBackspace;
    struct Case {
        const char* what;
        std::u32string input;
        std::vector<Key> keys;
    } cases[] = {
        {"printable keys", U"a7 ~", {'a', '7', ' ', '~'}},
        {"both line ends and both erasers", U"\r\n\x7f\b", {N, N, B, B}},
        {"curses' own Enter", std::u32string{kNamedEnter}, {N}},
        {"control keys and other letters are dropped", U"\t\x01\u00e9\u2588x", {'x'}},
        {"Esc alone", U"\x1b", {E}},
        {"Esc before a key curses knows", std::u32string{U'\x1b', kNamedEnter}, {E, N}},
        {"two Escs", U"\x1b\x1b", {E, E}},
        {"Alt plus a key is dropped", U"\x1bxy", {'y'}},
        {"an unknown sequence is dropped to its final byte", U"\x1b[200~a", {'a'}},
        {"a key curses knows drops nothing after it", std::u32string{U'\x1b', U'[', kNamedOther, U'5'}, {'5'}},
        {"the keypad's digits", U"\x1bOp\x1bOq\x1bOu\x1bOy", {'0', '1', '5', '9'}},
        {"the keypad's signs and Enter",
         U"\x1bOj\x1bOk\x1bOl\x1bOm\x1bOn\x1bOo\x1bOX\x1bOM",
         {'*', '+', ',', '-', '.', '/', '=', N}},
        {"PF1 and a cursor-mode arrow mean nothing", U"\x1bOP\x1bOAz", {'z'}},
        {"an Esc open at the end of a read stood alone", std::u32string{U'\x1b', kEnd, U'O', U'p'}, {E, 'O', 'p'}},
        {"a sequence open at the end of a read is dropped", std::u32string{U'\x1b', U'[', kEnd, U'5'}, {'5'}},
    };
    for (const Case& c : cases) EXPECT_EQ(Decode(c.input), c.keys) << c.what;
}

TEST(TextLayout, WrapsAtBlanksAndCutsOnlyAWordTooLongForALine) {
    struct Case {
        std::string text;
        int columns;
        std::vector<std::string> lines;
    } cases[] = {
        {"one two three", 7, {"one two", "three"}},
        {"one two three", 13, {"one two three"}},
        {"  spaced   out  ", 6, {"spaced", "out"}},
        {"abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
        {"a \u2014 b", 3, {"a \u2014", "b"}},  // the dash is one column
        {"\u2014\u2014\u2014\u2014", 3, {"\u2014\u2014\u2014", "\u2014"}},
        {"anything", 0, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(WrapText(c.text, c.columns), c.lines) << c.text << " in " << c.columns;
    EXPECT_EQ(TextWidth("40x25 \u2014 \u2666"), 9);
}

TEST(SignalWatch, SignalsSetFlagsAndWakeThePipe) {
    struct sigaction before {};
    sigaction(SIGWINCH, nullptr, &before);
    {
        SignalWatch w;
        w.install();
        SignalWatch second;
        EXPECT_THROW(second.install(), std::logic_error);
        EXPECT_FALSE(Readable(w.wakeFd()));
        raise(SIGWINCH);
        EXPECT_TRUE(Readable(w.wakeFd()));
        EXPECT_EQ(w.quitSignal(), 0);
        EXPECT_TRUE(w.takeResize());
        EXPECT_FALSE(w.takeResize());
        w.drain();
        EXPECT_FALSE(Readable(w.wakeFd()));
        raise(SIGTERM);  // handled: the test goes on
        EXPECT_EQ(w.quitSignal(), SIGTERM);
        raise(SIGINT);  // the first one counts
        EXPECT_EQ(w.quitSignal(), SIGTERM);
        EXPECT_TRUE(Readable(w.wakeFd()));
    }
    // Gone with the watch: the old handler is back and a new watch may start.
    struct sigaction after {};
    sigaction(SIGWINCH, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
    SignalWatch again;
    again.install();
    EXPECT_EQ(again.quitSignal(), 0);
}

TEST(StderrHider, KeepsStandardErrorOnDevNullUntilRestored) {
    auto device = [](int fd) {
        struct stat st {};
        fstat(fd, &st);
        return std::pair(st.st_dev, st.st_ino);
    };
    struct stat null {};
    stat("/dev/null", &null);
    const auto original = device(STDERR_FILENO);
    {
        StderrHider h;
        h.hide();
        h.hide();  // twice is once
        EXPECT_EQ(device(STDERR_FILENO), std::pair(null.st_dev, null.st_ino));
    }
    EXPECT_EQ(device(STDERR_FILENO), original);
}
