#pragma once
// What the map-event and common-event tests share: the character fixture's
// map with a system state, a party and a game context, a map file whose
// events the tests shape, and a parallel interpreter that records what it
// was asked and saves a small record of its own.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "data/LD_Event.h"
#include "platform/HeadlessAudio.h"
#include "resources/FakeGlyphs.h"
#include "shell/Cantrel.h"
#include "state/CharacterFixture.h"
#include "state/LGD_Event.h"
#include "state/LGD_PartyInfo.h"
#include "state/LGD_Player.h"
#include "state/LGD_System.h"
#include "state/LGD_Unit.h"

namespace vandrel::testing {

// Saved as chunk 1 running (flag), chunk 2 event id, chunk 3 frames run.
class FakeInterpreter final : public TLcfgParallelInterpreter, public TCatalogBaseItem {
public:
    TCatalogBaseItem& Record() override { return *this; }
    bool IsRunning() const override { return Running; }
    void Load(std::int32_t eventId, const TLcfEventScriptList& script) override {
        Reset();
        Running = true;
        EventId = eventId;
        Lines = script.Count();
        ++Loads;
    }
    void RunFrame() override {
        ++Frames;
        if (OnFrame) OnFrame();
    }
    void Reset() override {
        Running = false;
        EventId = 0;
        Frames = 0;
        Lines = 0;
    }
    void DescribeChunk(int id, TCatalogVarData& data, bool) override {
        switch (id) {
            case 1: data.Flag(&Running, false, "running"); break;
            case 2: data.Integer(&EventId, 0, "eventId"); break;
            case 3: data.Integer(&Frames, 0, "frames"); break;
            default: break;
        }
    }

    bool Running = false;
    std::int32_t EventId = 0;
    std::int32_t Frames = 0;
    int Lines = 0;
    int Loads = 0;
    std::function<void()> OnFrame;
};

inline FakeInterpreter* FakeOf(TLcfgParallelInterpreter* interpreter) {
    return dynamic_cast<FakeInterpreter*>(interpreter);
}

inline TLcfgParallelInterpreterFactory FakeFactory() {
    return [] { return std::unique_ptr<TLcfgParallelInterpreter>(std::make_unique<FakeInterpreter>()); };
}

// A script of one command (code 10110) and the end marker.
inline void GiveCommands(TLcfEventScriptList& script) {
    script.Clear();
    script.AddLine().Code = 10110;
    script.AddLine();
}

class EventMapHost : public RosterMapHost {
public:
    TCatalog* EventList() override { return List; }
    std::int32_t PartyMapSaveCounter() const override { return SavedCounter; }

    TCatalog* List = nullptr;
    std::int32_t SavedCounter = 0;
};

// The parts above the state layer for the event tests: the map events
// re-select their pages for real; the party on the map and the screen are
// not theirs to ask.
class EventTestHosts final : public TLcfgPartyOnMap, public TLcfgScreenFlash, public TLcfgEventPages {
public:
    explicit EventTestHosts(TLcfgEvent& events) : events_(events) {}
    bool AboardVehicle() const override { return Unexpected("AboardVehicle"); }
    bool Aloft() const override { return Unexpected("Aloft"); }
    void LeaveVehicle() override { Unexpected("LeaveVehicle"); }
    void SetPartyPosition(int, int, int) override { Unexpected("SetPartyPosition"); }
    void SetPartyDirection(int) override { Unexpected("SetPartyDirection"); }
    void FlashScreen(int, int, int, int, int) override { Unexpected("FlashScreen"); }
    void RefreshAll() override { events_.RefreshAll(); }

private:
    static bool Unexpected(const char* call) {
        ADD_FAILURE() << "the event tests do not expect " << call;
        return false;
    }

    TLcfgEvent& events_;
};

class EventFixture : public CharacterFixture {
protected:
    EventFixture() {
        state_.SetHost(&eventHost_);
        eventHost_.List = &events_;
        actors_ = std::make_unique<TLcfgPlayer>(context_);
        context_.Actors = actors_.get();
        party_ = std::make_unique<TLcfgPartyInfo>(context_);
        context_.Party = party_.get();
        context_.Connect(TLcfgGameHosts{.PartyOnMap = hosts_, .Screen = hosts_, .EventPages = hosts_});
    }

    // Map event `id` at (x, y) with page 1 at the record's defaults.
    TLcfEventItem& MapEvent(std::int32_t id, std::int32_t x, std::int32_t y) {
        TLcfEventItem& event = map_.Events.Obtain(id);
        event.X = x;
        event.Y = y;
        return event;
    }
    TLcfEventPageItem& Page(std::int32_t eventId, std::int32_t pageId) {
        return map_.Events.Find(eventId)->Pages.Obtain(pageId);
    }

    // Builds the live events; the roster holds them and then `extra`.
    void Build(const std::vector<TLcfgCharacter*>& extra = {}) {
        events_.Build();
        eventHost_.Roster.clear();
        for (int i = 0; i < events_.Count(); ++i) eventHost_.Roster.push_back(events_.Items(i));
        for (TLcfgCharacter* c : extra) eventHost_.Roster.push_back(c);
    }

    // One frame of the field scene for every event.
    void EventFrame() {
        for (int i = 0; i < events_.Count(); ++i) events_.Items(i)->UpdatedThisFrame = false;
        for (int i = 0; i < events_.Count(); ++i) events_.Items(i)->Update();
    }

    TLcfgEventItem& Live(std::int32_t id) { return events_.Event(id); }

    EventMapHost eventHost_;
    FakeGlyphs glyphs_;
    shell::Cantrel cantrel_{std::make_unique<platform::HeadlessAudio>()};
    TLcfgSystem system_{database_, cantrel_, game_.Files(), glyphs_};
    TLcfgGameContext context_{database_, system_, random_};
    std::unique_ptr<TLcfgPlayer> actors_;
    std::unique_ptr<TLcfgPartyInfo> party_;
    bool partyRouteForced_ = false;
    TLcfgEventWorld eventWorld_{world_, map_, context_, FakeFactory(), [this] { return partyRouteForced_; }};
    TLcfgEvent events_{eventWorld_};
    EventTestHosts hosts_{events_};
};

}  // namespace vandrel::testing
