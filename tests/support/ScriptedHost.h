#pragma once
// A run host for tests that behaves like the window: the fields are texts
// read through the strict conversion, the caption is a text, and every pass
// of event processing runs the test's script, which may press the button
// again or change the board, the settings and the fields as a handler in a
// pause would. Every call is written to a log in order.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/RunHost.h"

namespace flarvik::test {

class ScriptedHost : public RunHost {
public:
    // Runs in every pass of event processing: the number of the generation
    // just shown (repaints so far) and the pass in its pause (0..).
    std::function<void(int generation, int pass)> OnEvents;

    std::map<RunField, std::string> Fields{{RunField::Generations, "50"},
                                           {RunField::People, "0"},
                                           {RunField::Dead, "0"},
                                           {RunField::Crushed, "0"},
                                           {RunField::Rescued, "0"}};
    std::string Caption = "START";
    std::uint32_t Clock = 1000;
    std::vector<std::string> Log;
    std::vector<unsigned> Sleeps;
    int Repaints = 0;

    // The four statistics as the window shows them: Edit1, Edit2, Edit3, Edit5.
    std::vector<std::string> Statistics() const
    {
        return {Fields.at(RunField::People), Fields.at(RunField::Dead), Fields.at(RunField::Crushed),
                Fields.at(RunField::Rescued)};
    }
    void ResetStatistics()  // what "Zeruj statystyki" does
    {
        for (const RunField f : {RunField::People, RunField::Dead, RunField::Crushed, RunField::Rescued})
            Fields[f] = "0";
    }

    std::string FieldText(RunField field) override
    {
        Log.push_back("read " + Name(field));
        return Fields.at(field);
    }
    void SetFieldText(RunField field, const std::string& text) override
    {
        Log.push_back(Name(field) + " := " + text);
        Fields[field] = text;
    }
    std::string ButtonCaption() override
    {
        Log.push_back("read caption");
        return Caption;
    }
    void SetButtonCaption(const std::string& caption) override
    {
        Log.push_back("caption := " + caption);
        Caption = caption;
    }
    void RepaintBoard() override
    {
        Log.push_back("repaint");
        ++Repaints;
        pass_ = 0;
    }
    void ProcessEvents() override
    {
        Log.push_back("events");
        if (OnEvents)
            OnEvents(Repaints, pass_);
        ++pass_;
    }
    void Sleep(unsigned milliseconds) override
    {
        Log.push_back("sleep " + std::to_string(milliseconds));
        Sleeps.push_back(milliseconds);
    }
    std::uint32_t CalendarSeconds() override
    {
        Log.push_back("clock");
        return Clock;
    }

    static std::string Name(RunField field)
    {
        switch (field) {
        case RunField::Generations: return "Edit4";
        case RunField::People: return "Edit1";
        case RunField::Dead: return "Edit2";
        case RunField::Crushed: return "Edit3";
        case RunField::Rescued: return "Edit5";
        }
        return "?";
    }

private:
    int pass_ = 0;
};

}  // namespace flarvik::test
