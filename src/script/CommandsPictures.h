#pragma once
// The twenty pictures: show, move and erase. Numbers outside 1..20 name no
// picture and change nothing.

#include "script/Commands.h"

namespace vandrel::CommandsPictures {

void ShowPicture(TLcfgCommandCall& call);
void MovePicture(TLcfgCommandCall& call);
void ErasePicture(TLcfgCommandCall& call);

}  // namespace vandrel::CommandsPictures
