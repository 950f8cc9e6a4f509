// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/soak/soak_run.h"

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "app/routines_table.h"
#include "chronicle/chronicle.h"
#include "chronicle/chronicle_file.h"
#include "core/clock.h"
#include "core/console/console.h"
#include "core/datafiles.h"
#include "core/mainloop.h"
#include "core/saveload.h"
#include "core/startup.h"
#include "platform/headless_host.h"
#include "platform/script.h"
#include "run/run_game.h"
#include "tools/soak/screen_checks.h"

namespace korvanth::soak {

namespace fs = std::filesystem;

namespace {

struct SoakViolation {
    std::string what;
};

std::string ScreenText(const Screen& screen) {
    std::ostringstream out;
    HeadlessHost::PrintScreen(screen, out);
    return out.str();
}

int OverdueDelegations(const GameState& s) {
    int n = 0;
    for (int w = 0; w < kWings; ++w)
        if (s.WingDelegate[static_cast<std::size_t>(w)] != 0 &&
            s.GameTime > static_cast<float>(s.WingDelegateDue[static_cast<std::size_t>(w)]))
            ++n;
    return n;
}

bool PeriodEnds(const GameState& s) {
    return (s.PassState == 0 && s.GameTime >= 99999.5f) || (s.PassState == -1 && s.GameTime >= 0);
}

// Watches one game: the checks at the player's waits and around every
// command and event of the table.
class Observer {
public:
    Observer(Game& g, const Routines& real, RunResult& result, const NameLimits& limits, const RunOptions& options,
             const Bot& bot)
        : g_(g), real_(real), result_(result), limits_(limits), options_(options), bot_(bot) {}

    const Routines& real() const { return real_; }

    // What a check around a command or an event found: reported at the next
    // wait for the player, where a script can show the same screen.
    const std::string& pending() const { return pending_; }

    void atWait() {
        ++result_.checks;
        if (!pending_.empty()) throw SoakViolation{pending_};
        if (options_.atWait) options_.atWait(g_);
        ScreenMoment moment{g_.con.waiting(), g_.con.ticksAwaited(), inFall_};
        if (auto faults = CheckScreen(g_.con.screen(), g_.state, moment); !faults.empty())
            throw SoakViolation{"on the screen: " + faults.front()};
        if (bot_.ending() && bot_.escapesSinceEnding() > 20)
            throw SoakViolation{"Esc was pressed 20 times and the game did not end"};
        const GameState& s = g_.state;
        // Before the start questions are answered there is no game to check.
        if (s.PlaceNames[0].empty()) return;
        if (!live_) {
            live_ = true;
            if (!result_.began) result_.startGameTime = s.GameTime;
            result_.began = true;
            lastGameTime_ = s.GameTime;
            lastClutch_ = s.ClutchState;
        }
        // A scene may hold the state half-changed across a pause of its own
        // (a rider's death is counted before his name goes): nothing reads it
        // meanwhile. What the clock runs on, and what a command or an event
        // leaves behind (checked around them), must be whole.
        if (std::string what = Faults(""); what.empty()) {
            brokenSince_.reset();
        } else if (!brokenSince_) {
            brokenSince_ = s.GameTime;
        } else if (s.GameTime > *brokenSince_) {
            throw SoakViolation{what + " (and the clock ran on it)"};
        }
        if (s.GameTime < lastGameTime_ && !JustLoaded())
            throw SoakViolation{"game time went back from " + std::to_string(lastGameTime_) + " to " +
                                std::to_string(s.GameTime) + " without a load"};
        if (lastClutch_ == 0 && s.ClutchState != 0) ++result_.events[kEventClutch];
        result_.bands |= 1u << std::clamp(static_cast<int>(std::floor(s.GameTime / 20000.0)) + 1, 0, 6);
        if (s.GameTime > lastGameTime_) result_.played += s.GameTime - lastGameTime_;
        lastGameTime_ = s.GameTime;
        lastClutch_ = s.ClutchState;
        if (options_.roundTripEvery > 0 && result_.checks % static_cast<unsigned>(options_.roundTripEvery) == 0)
            if (std::string why = CheckSaveRoundTrip(s); !why.empty()) throw SoakViolation{why};
    }

    void command(std::size_t c) {
        ++result_.commands;
        real_.commands[c](g_);
        Note(Faults("after command " + std::to_string(c) + ": "));
    }

    void event(std::size_t c) {
        ++result_.events[c];
        GameState& s = g_.state;
        int overdue = OverdueDelegations(s);
        inFall_ = c == kEventThreadfall;
        if (real_.events[c])
            real_.events[c](g_);
        else
            LoopsOwn(c);
        inFall_ = false;
        if (s.CurrentCharacter == kEndOfGame) return;  // the game is over
        std::string after = "after event " + std::to_string(c) + ": ";
        Note(Faults(after));
        // A scene that an event cut short returns at once, its timer where it
        // was, and comes again at the next wait: the rules want it so.
        if (s.EventCode != 0) return;
        auto ahead = [&](const char* name, double timer) {
            if (!(timer > s.GameTime))
                Note(after + name + " " + std::to_string(timer) + " is not past the game time " +
                     std::to_string(s.GameTime) + ", so the event comes again at once");
        };
        switch (c) {
            case kEventHatching:
                ahead("HatchTime", s.HatchTime);
                if (s.ClutchState != 0) Note(after + "the clutch is still laid after its hatching");
                break;
            case kEventConclave: ahead("ConclaveTime", s.ConclaveTime); break;
            case kEventLordHolderConclave: ahead("LordHolderConclaveTime", s.LordHolderConclaveTime); break;
            case kEventMatingFlight: ahead("FlightTime", s.FlightTime); break;
            case kEventThreadfall:
                if (s.PassState == 0) ahead("ThreadTime", s.ThreadTime);
                break;
            case kEventPassTurns:
                if (PeriodEnds(s)) Note(after + "the Pass did not turn, so the event comes again");
                break;
            case kEventDelegationDue:
                if (OverdueDelegations(s) >= overdue && overdue > 0)
                    Note(after + "no overdue delegation was completed");
                break;
            default: break;
        }
    }

private:
    std::string Faults(const std::string& where) {
        std::vector<std::string> faults = CheckState(g_.state, limits_);
        if (faults.empty()) return {};
        std::string what = where + faults.front();
        if (faults.size() > 1) what += " (and " + std::to_string(faults.size() - 1) + " more)";
        return what;
    }
    void Note(const std::string& what) {
        if (pending_.empty()) pending_ = what;
    }

    // A load may take the game back in time; it has then just put the state
    // of one of the saves in the folder in place.
    bool JustLoaded() const {
        std::string now = SaveText(g_.state);
        std::error_code ec;
        for (const auto& f : fs::directory_iterator(options_.saveDir, ec))
            if (f.path().extension() == ".sav" && ReadWholeFile(f.path()).value_or("") == now) return true;
        return false;
    }

    // An event with no scene in the table: the turn of the Pass, which is the
    // main loop's own (or, in a test's table, one left empty). It is played
    // through the dispatch again with the table the game uses. The steps
    // before a handler that the outer dispatch already took are taken again
    // only where that repeats nothing a player or the generator could tell
    // apart; the notables' death draws two numbers before its handler, which
    // are given back.
    void LoopsOwn(std::size_t c) {
        GameState& s = g_.state;
        Random drawn = g_.rng;
        s.EventCode = static_cast<std::int16_t>(c);
        DispatchEvent(g_, real_);
        if (c == kEventNotableDeath) g_.rng = drawn;
    }

    Game& g_;
    Routines real_;
    RunResult& result_;
    const NameLimits& limits_;
    const RunOptions& options_;
    const Bot& bot_;
    std::string pending_;
    std::optional<double> brokenSince_;  // game time a plain wait first saw a broken state
    bool live_ = false;
    bool inFall_ = false;  // the Threadfall's scene is being played
    double lastGameTime_ = 0;
    float lastClutch_ = 0;
};

Observer* gObserver = nullptr;

template <std::size_t C>
void WatchedCommand(Game&) {
    gObserver->command(C);
}

template <std::size_t C>
void WatchedEvent(Game&) {
    gObserver->event(C);
}

template <std::size_t... C>
void WatchCommands(Routines& r, const Routines& real, std::index_sequence<C...>) {
    ((r.commands[C] = real.commands[C] && C > 0 ? &WatchedCommand<C> : real.commands[C]), ...);
}

template <std::size_t... C>
void WatchEvents(Routines& r, std::index_sequence<C...>) {
    // Code 1, the clutch, is the main loop's own and never looked up.
    ((r.events[C] = C >= 2 ? &WatchedEvent<C> : nullptr), ...);
}

Routines Watched(const Routines& real) {
    Routines r = real;
    WatchCommands(r, real, std::make_index_sequence<std::tuple_size_v<decltype(r.commands)>>{});
    WatchEvents(r, std::make_index_sequence<std::tuple_size_v<decltype(r.events)>>{});
    return r;
}

// The saves other runs left in the pool, in a fixed order.
std::vector<fs::path> PoolSaves(const std::string& pool) {
    std::vector<fs::path> saves;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(pool, ec))
        if (f.path().extension() == ".sav") saves.push_back(f.path());
    std::sort(saves.begin(), saves.end());
    return saves;
}

// A copy of a save with a few of its values changed to others the game
// could have written: two characters of one kind trading their codes, a
// rider's morale, a timer moved. Empty when no change was accepted.
std::string ChangedSave(const std::string& text, Random& rng) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) return {};
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    if (lines.size() != static_cast<std::size_t>(kSaveLines)) return {};
    auto codeLine = [](int i) { return static_cast<std::size_t>(2 * i + 1); };
    const int changes = 1 + rng.rnd(4);
    for (int k = 0; k < changes; ++k) {
        switch (rng.rnd(4)) {
            case 0: {  // two riders trade codes
                int a = rng.rnd(kLastRider + 1), b = rng.rnd(kLastRider + 1);
                std::swap(lines[codeLine(a)], lines[codeLine(b)]);
                break;
            }
            case 1: {  // two holders trade codes
                int a = kFirstHolder + rng.rnd(26), b = kFirstHolder + rng.rnd(26);
                std::swap(lines[codeLine(a)], lines[codeLine(b)]);
                break;
            }
            case 2: {  // a rider's morale
                int i = rng.rnd(kLastRider + 1);
                std::string& l = lines[codeLine(i)];
                if (l.size() >= 3) l[2] = static_cast<char>('0' + rng.rnd(10));
                break;
            }
            default: {  // a conclave, a holders' conclave or a flight comes sooner or later
                static const int kTimers[] = {778, 779, 780};
                int line = kTimers[rng.rnd(3)];
                GameState st;
                if (!ParseSave(text, st).empty()) return {};
                lines[static_cast<std::size_t>(line - 1)] =
                    NumberText(static_cast<float>(std::floor(st.GameTime) + 1 + rng.rnd(3000)));
                break;
            }
        }
    }
    std::string out;
    for (const auto& l : lines) out += l + "\r\n";
    GameState check;
    return out != text && ParseSave(out, check).empty() ? out : std::string();
}

void PrepareSaveDir(const RunPlan& plan, const RunOptions& o, RunResult& result) {
    std::error_code ec;
    fs::remove_all(o.saveDir, ec);
    fs::create_directories(o.saveDir, ec);
    if (!fs::is_directory(o.saveDir)) throw std::runtime_error("cannot make the save folder " + o.saveDir);
    if (!plan.reload) return;
    std::string save;
    // Most RELOAD runs load what another run played and saved, as it is or
    // changed; the first runs, with nothing in the pool yet, a new game's.
    // A run of a game of its own (the bench's) keeps to it.
    std::vector<fs::path> pool = o.savePool.empty() || o.startGame ? std::vector<fs::path>{} : PoolSaves(o.savePool);
    Random rng(plan.seed * 0x9E3779B97F4A7C15ull + 5);
    if (!pool.empty() && rng.rnd(4) != 0) {
        const fs::path& chosen = pool[static_cast<std::size_t>(rng.rnd(static_cast<int>(pool.size())))];
        std::string text = korvanth::ReadWholeFile(chosen).value_or("");
        GameState st;
        if (ParseSave(text, st).empty()) {
            save = text;
            result.loaded = "the save " + chosen.filename().string() + " of another run";
            result.loadedKind = 2;
            if (rng.oneIn(2)) {
                if (std::string changed = ChangedSave(text, rng); !changed.empty()) {
                    save = changed;
                    result.loaded += ", changed";
                    result.loadedKind = 3;
                }
            }
        }
    }
    if (save.empty()) {
        save = ReloadFixture(plan, o.dataDir, o.startGame);
        result.loaded = "a new game's save";
        result.loadedKind = 1;
    }
    std::ofstream out(fs::path(o.saveDir) / (std::string("vael_") + plan.reloadLetter + ".sav"), std::ios::binary);
    out << save;
}

// The run's saves go to the pool for other runs, each written whole.
void LeaveSaves(std::uint64_t seed, const RunOptions& o) {
    if (o.savePool.empty()) return;
    std::error_code ec;
    for (const auto& f : fs::directory_iterator(o.saveDir, ec)) {
        std::string name = f.path().filename().string();
        if (f.path().extension() != ".sav") continue;
        (void)WriteWhole(SystemSaveDisk(), (fs::path(o.savePool) / (std::to_string(seed) + "-" + name)).string(),
                         korvanth::ReadWholeFile(f.path()).value_or(""));
    }
}

}  // namespace

std::string ReloadFixture(const RunPlan& plan, const std::string& dataDir,
                          const std::function<void(GameState&)>& change) {
    std::ostringstream sink;
    HeadlessHost host({}, sink);
    korvanth::RunOptions run;
    run.paths = Paths{{dataDir}, {}};
    run.seed = plan.seed * 2654435761u + 17;
    GameOnHost room(host, run);
    room.persons = NameSource(ReadDataItems(room.paths, "VAELNAME.txt", 225));
    room.dragons = NameSource(ReadDataItems(room.paths, "DRGNNAME.txt", 184));
    Game& g = room.game;
    g.state.CharacterTable[0].name = "R'lan";
    g.state.DragonTable[0].name = "Kevranth";
    NewGame(g, plan.reloadTurns);
    if (change) change(g.state);
    return SaveText(g.state);
}

void PlantDateFault(Game& g) {
    if (g.con.waiting() != Console::Waiting::Tick || g.con.ticksAwaited() == 0) return;
    const Screen& screen = g.con.screen();
    std::string date;
    for (int col = 8; col <= 39; ++col) date += static_cast<char>(screen.at(kRows, col).ch);
    const int row = screen.cursorRow(), col = screen.cursorCol();
    g.con.locate(kRows, 8);
    g.con.print(" " + date);
    g.con.locate(row, col);
}

namespace {

// The same flight lost this often in a row is lost whatever its draw (a
// chance of 1 in 256 when it can be won at even odds).
constexpr int kHopelessFlights = 8;

// What one session hands to the next.
struct Carry {
    std::int64_t steps = 0;
    double endTime = 0;
    bool ended = false;  // the bot ended the run: at its end, midway or past its budget
    bool lostFlight = false;
};

std::string TurnsAnswer(double gameTime) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", std::clamp(gameTime / 2000, -10.0, 50.0));
    return buf;
}

bool FolderIsEmpty(const std::string& dir) {
    std::error_code ec;
    return fs::is_empty(dir, ec) || ec;
}

// One session of the program, from the name question to its end.
void PlaySession(const RunPlan& plan, int session, const RunOptions& o, const NameLimits& limits, RunResult& result,
                 Carry& carry) {
    if (o.traceFd >= 0) {
        // The trace holds the session being played: the one a crash is in.
        if (::ftruncate(o.traceFd, 0) != 0 || ::lseek(o.traceFd, 0, SEEK_SET) != 0) {
        }
    }
    bool startsWithSaves = !FolderIsEmpty(o.saveDir);
    if (!o.startSavesDir.empty()) {
        std::error_code ec;
        fs::remove_all(o.startSavesDir, ec);
        fs::copy(o.saveDir, o.startSavesDir, fs::copy_options::recursive, ec);
    }
    SoakScript script(o.traceFd, o.screenEvery);
    script.seed(plan.seed);
    if (plan.speed != 1) script.speed(plan.speed);
    script.comment("played by korvanth-soak: run " + std::to_string(result.seed) + ", session " +
                   std::to_string(session + 1) + (startsWithSaves ? "; start with the save folder beside it" : ""));
    if (session == 0 && !result.loaded.empty()) script.comment("its RELOAD finds " + result.loaded);

    std::unique_ptr<Bot> bot;
    std::unique_ptr<Observer> observer;
    BotHost host(
        [&](const Screen* screen) {
            if (o.beforeStep) o.beforeStep(script.steps());
            Step step = bot->next(screen);
            if (o.screenEvery > 0 && bot->answeredAnyKey()) script.line("screen");
            return step;
        },
        [&] { observer->atWait(); }, script);
    Routines real = o.routines ? o.routines() : GameRoutines();
    Routines watched;
    korvanth::RunOptions run;
    run.paths = Paths{{o.dataDir}, o.saveDir};
    run.seed = plan.seed;
    run.pace.speed = plan.speed;
    run.routines = &watched;
    Chronicle chronicle;
    if (o.chronicle) run.chronicle = &chronicle;
    GameOnHost room(host, run);
    Game& g = room.game;
    bot = std::make_unique<Bot>(plan, g.state, carry.steps, carry.endTime);
    observer = std::make_unique<Observer>(g, real, result, limits, o, *bot);
    gObserver = observer.get();
    watched = Watched(real);

    auto finding = [&](RunResult::Outcome outcome, const std::string& what, bool showScreen) {
        result.outcome = outcome;
        result.what = what;
        if (showScreen && host.screen()) {
            script.line(MomentLine(host.now()));
            script.line("screen");
            result.screen = ScreenText(*host.screen());
        }
    };
    try {
        korvanth::RunResult ran = RunGame(room, run);
        if (ran.end == korvanth::RunResult::End::DataError)
            finding(RunResult::Violation, "the game stopped: " + ran.error, false);
        else if (ran.end == korvanth::RunResult::End::Unexpected)
            finding(RunResult::Crash, "uncaught exception: " + ran.error, false);
    } catch (const SoakViolation& v) {
        finding(RunResult::Violation, v.what, true);
    } catch (const SoakHang& h) {
        finding(RunResult::Hang, h.what, true);
    } catch (...) {
        finding(RunResult::Crash, "uncaught exception of an unknown type", false);
    }
    // The game ended before the next wait could report what a check found.
    if (result.outcome == RunResult::Ended && !observer->pending().empty())
        finding(RunResult::Violation, observer->pending(), true);
    gObserver = nullptr;
    if (o.chronicle) {
        for (std::size_t c = 0; c < result.chronicled.size(); ++c) result.chronicled[c] += chronicle.eventsKept()[c];
        ChronicleData made = chronicle.made();
        result.chronicleBytes += ChronicleText(made).size();
        result.chronicleEntries += made.entries.size();
        if (!made.standing.empty())
            result.chronicleUnits += made.standing.back().time - made.standing.front().time + kStandingInterval;
        result.lastChronicleBytes = ChronicleText(chronicle.data()).size();
        result.lastChronicleEntries = chronicle.data().entries.size();
    }

    result.script = script.text();
    // A finding in the middle of a wait: the script ends with the wait still
    // running, and the moment written after it would only be reached when it
    // is over. The moment takes the wait's place.
    if (!result.screen.empty()) {
        std::string& t = result.script;
        std::size_t atLine = t.rfind("\nat ");
        std::size_t waitLine = t.rfind("\nwait ", atLine);
        if (waitLine != std::string::npos && t.find('\n', waitLine + 1) == atLine) t.erase(waitLine, atLine - waitLine);
    }
    result.steps += script.steps();
    result.sessions = session + 1;
    result.reachedEnd = bot->reachedEnd();
    result.hitBudget = bot->hitBudget();
    result.plannedEsc = bot->ending() && !bot->reachedEnd() && !bot->hitBudget();
    result.commands += static_cast<std::uint64_t>(bot->saveScreens + bot->loadScreens);
    result.gameTime = g.state.GameTime;
    for (std::size_t i = 0; i < result.prompts.size(); ++i) result.prompts[i] += bot->prompts[i];
    if (host.screen()) result.finalScreen = ScreenText(*host.screen());
    carry.steps = bot->steps();
    carry.endTime = bot->endTime();
    carry.ended = bot->ending();
    carry.lostFlight = host.finished() && !bot->ending();
    if (carry.lostFlight) ++result.lostFlights;
}

}  // namespace

RunResult RunOne(std::uint64_t seed, const RunOptions& o) {
    RunPlan plan = PlanRun(seed);
    if (o.startGame) {
        plan.reload = true;
        plan.reloadTurns = o.startTurns;
        plan.escAtStep = -1;
        plan.speed = 1;
    }
    RunResult result;
    result.seed = seed;
    PrepareSaveDir(plan, o, result);
    NameLimits limits = ReadNameLimits(o.dataDir);
    Carry carry;
    const fs::path flightSave = fs::path(o.saveDir) / (std::string("vael_") + kFlightSave + ".sav");
    float lastFlight = -1;  // the flight the last session's save was made before
    int streak = 0;
    for (int session = 0; session < o.maxSessions; ++session) {
        RunPlan sp = plan;
        if (session > 0) {
            // The game goes on from the save before the flight that was lost.
            sp.seed = SessionSeed(seed, session);
            std::error_code ec;
            sp.reload = fs::exists(flightSave, ec);
            sp.reloadLetter = kFlightSave;
            sp.startAnswer = TurnsAnswer(result.gameTime);
            // With every regard low a flight is lost whatever its draw: the
            // Weyrleadership cannot be kept, and the run ends there.
            GameState saved;
            bool same = sp.reload && ParseSave(ReadWholeFile(flightSave).value_or(""), saved).empty() &&
                        saved.FlightTime == lastFlight;
            streak = same ? streak + 1 : 0;
            lastFlight = sp.reload ? saved.FlightTime : -1;
            if (streak >= kHopelessFlights) {
                result.hopeless = true;
                break;
            }
        }
        PlaySession(sp, session, o, limits, result, carry);
        if (result.outcome != RunResult::Ended || carry.ended || !carry.lostFlight) break;
    }
    result.gameOver = carry.lostFlight;
    // The chronicle made an entry of every scene the dispatch ran.
    if (o.chronicle && result.outcome == RunResult::Ended)
        for (int c = kEventHatching; c < kEventCodeCount; ++c) {
            auto k = static_cast<std::size_t>(c);
            if (result.chronicled[k] == result.events[k]) continue;
            result.outcome = RunResult::Violation;
            result.what = "the chronicle kept " + std::to_string(result.chronicled[k]) + " entries of event " +
                          std::to_string(c) + " where " + std::to_string(result.events[k]) + " were played";
            break;
        }
    if (result.outcome == RunResult::Ended) LeaveSaves(seed, o);
    return result;
}

}  // namespace korvanth::soak
