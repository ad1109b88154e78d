/*
 * Carries the picture commands from a script line to the environment's picture state. Show and
 * move first check that a picture state exists and that the number names a picture, and stop
 * quietly otherwise. Both read their two coordinates through CommandsMap::OperandValue, with
 * parameter 1 as the kind for both. Move can also hold the script for its duration.
 */
#include "script/CommandsPictures.h"

#include "script/CommandsMap.h"
#include "script/LGD_Scripter.h"
#include "state/LGD_Picture.h"

namespace vandrel::CommandsPictures {

using CommandsMap::OperandValue;

void ShowPicture(TLcfgCommandCall& call) {
    TLcfgPicture* pictures = call.Scripter.Environment().Pictures;
    const TLcfEventScriptLine& line = call.Line;
    // A missing picture state or an unknown number ends the command here, with no error raised.
    if (pictures == nullptr || pictures->Picture(line.Param(0)) == nullptr) return;
    const std::int32_t kind = line.Param(1);
    pictures->Show(line.Param(0), line.Text, OperandValue(call, kind, line.Param(2)),
                   OperandValue(call, kind, line.Param(3)), line.Param(4) != 0, line.Param(5), line.Param(6),
                   line.Param(7) != 0, line.Param(8), line.Param(9), line.Param(10), line.Param(11), line.Param(12),
                   line.Param(13));
}

void MovePicture(TLcfgCommandCall& call) {
    TLcfgPicture* pictures = call.Scripter.Environment().Pictures;
    const TLcfEventScriptLine& line = call.Line;
    if (pictures == nullptr || pictures->Picture(line.Param(0)) == nullptr) return;
    const std::int32_t kind = line.Param(1);
    // Parameter 14 serves both as the move's duration, converted by DurationFrames, and as the
    // wait below.
    pictures->Move(line.Param(0), OperandValue(call, kind, line.Param(2)), OperandValue(call, kind, line.Param(3)),
                   line.Param(5), line.Param(6), line.Param(8), line.Param(9), line.Param(10), line.Param(11),
                   line.Param(12), line.Param(13), CommandsMap::DurationFrames(line.Param(14)));
    // A nonzero parameter 15 makes the script wait for that same duration.
    if (line.Param(15) != 0) CommandsMap::WaitForDuration(call, line.Param(14));
}

void ErasePicture(TLcfgCommandCall& call) {
    // Unlike show and move, the number goes to Erase without a lookup first.
    if (TLcfgPicture* pictures = call.Scripter.Environment().Pictures) pictures->Erase(call.Line.Param(0));
}

}  // namespace vandrel::CommandsPictures
