// SPDX-License-Identifier: GPL-3.0-or-later
#include "chronicle/chronicle.h"

#include <cmath>

#include "chronicle/chronicle_file.h"
#include "core/clock.h"
#include "core/saveload.h"

namespace korvanth {

namespace {

bool Blank(std::uint8_t ch) { return ch == ' ' || ch == 0; }
bool Letter(std::uint8_t ch) { return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z'); }

// Whether what `was` said is no longer all to be read on `now`: a letter
// written over or wiped, or the width changed. Numbers that tick over in
// place (the date, a count) and pictures that move (the dragons and the
// Thread of a fall, the queen's climb) are the same screen at a later
// moment, not a new one: a fall's board is kept when a line of words on it
// goes, not at every step of the dragons.
bool DrawnOver(const ChronicleScreen& was, const Screen& now, bool passingLastRow) {
    if (was.width != now.width()) return true;
    for (int r = 1; r <= (passingLastRow ? kRows - 1 : kRows); ++r)
        for (int c = 1; c <= was.width; ++c) {
            std::uint8_t a = was.at(r, c).ch;
            if (!Letter(a)) continue;
            if (now.at(r, c).ch != a) return true;
        }
    return false;
}

// The line a Threadfall's board shows for each engagement as it comes, on
// its last row: "M'karan of Wing 2 (25)". The next engagement's line takes
// its place two seconds later, and what came of it stands on the board (the
// counts) or in a line of its own that is kept (a death, a request for
// firestone), so the board is not kept again for each of them.
bool EngagementLine(const ChronicleScreen& s) {
    const std::string t = s.rowText(kRows);
    const std::size_t of = t.find(" of Wing ");
    if (of == std::string::npos || of == 0 || t.size() < 3 || t.back() != ')') return false;
    const std::size_t open = t.rfind('(');
    if (open == std::string::npos || open < of + 9 || open + 2 >= t.size()) return false;
    auto digits = [&](std::size_t from, std::size_t to) {
        if (from >= to) return false;
        for (std::size_t i = from; i < to; ++i)
            if (t[i] < '0' || t[i] > '9') return false;
        return true;
    };
    std::size_t wingEnd = open;
    while (wingEnd > of + 9 && t[wingEnd - 1] == ' ') --wingEnd;
    return digits(of + 9, wingEnd) && digits(open + 1, t.size() - 1);
}

bool AnyShown(const Screen& s, int top, int bottom) {
    for (int r = top; r <= bottom; ++r)
        for (int c = 1; c <= s.width(); ++c)
            if (!Blank(s.at(r, c).ch)) return true;
    return false;
}

bool AnyShown(const ChronicleScreen& s) {
    for (const Cell& c : s.cells)
        if (!Blank(c.ch)) return true;
    return false;
}

int Score(const std::vector<ChronicleScreen>& screens, bool& found) {
    // "Score 91 out of 138", as the flight prints it.
    for (auto it = screens.rbegin(); it != screens.rend(); ++it)
        for (int r = 1; r <= kRows; ++r) {
            std::string t = it->rowText(r);
            if (t.rfind("Score", 0) == 0 && t.find("out of 138") != std::string::npos) {
                found = true;
                return std::atoi(t.c_str() + 5);
            }
        }
    found = false;
    return 0;
}

}  // namespace

ChronicleScreen ChronicleScreen::Of(const Screen& screen) {
    ChronicleScreen s;
    s.width = screen.width();
    s.cells.resize(static_cast<std::size_t>(kRows * s.width));
    for (int r = 1; r <= kRows; ++r)
        for (int c = 1; c <= s.width; ++c) s.at(r, c) = screen.at(r, c);
    return s;
}

std::string ChronicleScreen::rowText(int row) const {
    std::string out;
    for (int c = 1; c <= width; ++c) out += Cp437ToUtf8(at(row, c).ch);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    return out;
}

std::string ChronicleDate(const GameState& s) {
    DateFields d = TimeBreakdown(s);
    char buf[48];
    std::snprintf(buf, sizeof buf, "DAY %d.%d.%d", static_cast<int>(d.first), static_cast<int>(d.second),
                  static_cast<int>(d.third));
    return buf + PeriodWords(s);
}

StandingSample StandingOf(const GameState& s) {
    StandingSample out;
    out.time = s.GameTime;
    auto regard = [&](int first, int last) {
        double sum = 0;
        int n = 0;
        for (int i = first; i <= last; ++i) {
            const CharacterEntry& c = s.CharacterTable[static_cast<std::size_t>(i)];
            if (c.name.empty()) continue;
            sum += CodeDigit(c.AttributeCode, 5);
            ++n;
        }
        return n ? sum / n : 0.0;
    };
    out.weyrs = regard(kFirstWeyrleader, kLastWeyrleader);
    out.crafts = regard(kFirstCraftmaster, kLastCraftmaster);
    out.holders = regard(kFirstHolder, kLastHolder);
    double morale = 0;
    int riders = 0;
    for (int i = kPlayer; i <= kLastRider; ++i) {
        const CharacterEntry& c = s.CharacterTable[static_cast<std::size_t>(i)];
        if (c.name.empty()) continue;
        morale += CodeDigit(c.AttributeCode, 1);
        ++riders;
        if (CodeDigit(c.AttributeCode, 5) == 0) continue;
        ++out.riders;
        if (s.DragonTable[static_cast<std::size_t>(i)].DragonCode % 10 != 0) ++out.dragons;
    }
    out.morale = riders ? morale / riders : 0.0;
    return out;
}

void Chronicle::attach(Game& g) {
    live_ = &g.state;
    console_ = &g.con;
    g.con.watch(this);
}

void Chronicle::detach() {
    if (console_) console_->watch(nullptr);
    console_ = nullptr;
    live_ = nullptr;
}

ChronicleData Chronicle::made() const {
    ChronicleData d;
    auto from = [](const auto& v, std::size_t k) {
        return std::vector(v.begin() + static_cast<std::ptrdiff_t>(k), v.end());
    };
    d.entries = from(data_.entries, ownEntries_);
    d.standing = from(data_.standing, ownStanding_);
    d.falls = from(data_.falls, ownFalls_);
    d.flights = from(data_.flights, ownFlights_);
    return d;
}

void Chronicle::replace(ChronicleData data) {
    data_ = std::move(data);
    ownEntries_ = data_.entries.size();
    ownStanding_ = data_.standing.size();
    ownFalls_ = data_.falls.size();
    ownFlights_ = data_.flights.size();
    open_ = false;
    haveCandidate_ = false;
    nextSample_ = data_.standing.empty()
                      ? -1e300
                      : (std::floor(data_.standing.back().time / kStandingInterval) + 1) * kStandingInterval;
    ++generation_;
}

void Chronicle::note(const GameState& s, std::string text) {
    ChronicleEntry e;
    e.time = s.GameTime;
    e.date = ChronicleDate(s);
    e.summary = std::move(text);
    data_.entries.push_back(std::move(e));
    ++generation_;
}

void Chronicle::keep(const ChronicleScreen& screen) {
    if (!entry_.screens.empty() && entry_.screens.back() == screen) return;
    if (!AnyShown(screen)) return;
    entry_.screens.push_back(screen);
}

// The screen as it stands now at a wait or before a clear: the one that stood
// at the last wait is kept when this one has drawn over it.
void Chronicle::settle(const Screen& screen) {
    screen_ = &screen;
    if (screen.generation() == settledGeneration_ && haveCandidate_) return;
    settledGeneration_ = screen.generation();
    const bool passing =
        scene_ == Scene::Event && number_ == kEventThreadfall && haveCandidate_ && EngagementLine(candidate_);
    if (haveCandidate_ && candidateOurs_ && DrawnOver(candidate_, screen, passing)) keep(candidate_);
    if (!haveCandidate_ || screen.generation() != baseline_) candidateOurs_ = true;
    candidate_ = ChronicleScreen::Of(screen);
    haveCandidate_ = true;
}

void Chronicle::beforeClear(const Screen& screen, int top, int bottom) {
    screen_ = &screen;
    if (!open_ || closed_) return;
    settle(screen);
    bool whole = top <= 1 && bottom >= kRows;
    if (candidateOurs_ && AnyShown(screen, top, bottom)) {
        keep(candidate_);
        haveCandidate_ = false;
    }
    if (whole && ended_) finishEntry();
}

void Chronicle::atWait(const Screen& screen) {
    screen_ = &screen;
    if (!open_ || closed_) return;
    settle(screen);
}

void Chronicle::atTick() {
    if (live_ && live_->GameTime >= nextSample_) sample();
}

void Chronicle::sample() {
    if (closed_ || !live_) return;
    data_.standing.push_back(StandingOf(*live_));
    nextSample_ = (std::floor(live_->GameTime / kStandingInterval) + 1) * kStandingInterval;
}

void Chronicle::sceneBegins(const GameState& before, Scene scene, int number) {
    if (closed_) return;
    if (open_) finishEntry();
    open_ = true;
    ended_ = false;
    scene_ = scene;
    number_ = number;
    before_ = before;
    entry_ = ChronicleEntry{};
    entry_.kind = scene == Scene::Event ? ChronicleEntry::Kind::Event : ChronicleEntry::Kind::Command;
    entry_.number = number;
    entry_.time = before.GameTime;
    entry_.date = ChronicleDate(before);
    haveCandidate_ = false;
    candidateOurs_ = false;
    if (screen_) {
        // What stands when the scene begins (the menu under a command) is
        // the scene's only once the scene has drawn on it.
        candidate_ = ChronicleScreen::Of(*screen_);
        haveCandidate_ = true;
        baseline_ = settledGeneration_ = screen_->generation();
    }
}

void Chronicle::sceneEnds(const GameState& after) {
    if (!open_ || closed_) return;
    std::vector<ChronicleScreen> shown = entry_.screens;
    if (screen_) shown.push_back(ChronicleScreen::Of(*screen_));
    entry_.summary = Summarize(before_, after, scene_, number_, shown);
    if (scene_ == Scene::Event && number_ == kEventThreadfall && after.LastThreadfall) {
        const auto& f = *after.LastThreadfall;
        data_.falls.push_back({entry_.time, f.fell, f.fell - f.grounded});
    }
    if (scene_ == Scene::Event && number_ == kEventMatingFlight) {
        bool found = false;
        int score = Score(shown, found);
        if (found) data_.flights.push_back({entry_.time, score});
    }
    ended_ = true;
}

void Chronicle::finishEntry() {
    if (haveCandidate_ && candidateOurs_) keep(candidate_);
    haveCandidate_ = false;
    open_ = false;
    if (entry_.summary.empty()) return;
    if (entry_.kind == ChronicleEntry::Kind::Event && entry_.number >= 0 && entry_.number < kEventCodeCount)
        ++eventsKept_[static_cast<std::size_t>(entry_.number)];
    data_.entries.push_back(std::move(entry_));
    entry_ = ChronicleEntry{};
    ++generation_;
}

void Chronicle::close(const GameState& s) {
    if (closed_) return;
    if (open_) {
        if (screen_) settle(*screen_);
        if (!ended_) sceneEnds(s);
        finishEntry();
    }
    closed_ = true;
}

void Chronicle::saved(const Game& g, const std::string& letter) {
    std::string why = WriteChronicle(ChroniclePath(g.paths, letter), data_);
    if (!why.empty()) troubles_.push_back("the chronicle of " + letter + " was not kept: " + why);
}

void Chronicle::loaded(const Game& g, const std::string& letter) {
    ChronicleRead read = ReadChronicle(ChroniclePath(g.paths, letter));
    replace(std::move(read.data));
    if (!read.problem.empty()) note(g.state, "The chronicle begins afresh: " + read.problem);
}

}  // namespace korvanth
