#include "state/SaveData.h"

#include <algorithm>

namespace vandrel {

namespace {
const std::string kNoFace;
}

void TLcfgSaveHeader::DescribeChunk(int id, TCatalogVarData& data, bool) {
    switch (id) {
        case 1: data.Double(&Time, 0.0, "time"); break;
        case 11: data.String(&Name, true, "name"); break;
        case 12: data.Integer(&Level, 0, "level"); break;
        case 13: data.Integer(&Hp, 0, "hp"); break;
        case 21: data.String(&faceNames_[0], true, "face1Name"); break;
        case 22: data.Integer(&faceIndexes_[0], 0, "face1Index"); break;
        case 23: data.String(&faceNames_[1], true, "face2Name"); break;
        case 24: data.Integer(&faceIndexes_[1], 0, "face2Index"); break;
        case 25: data.String(&faceNames_[2], true, "face3Name"); break;
        case 26: data.Integer(&faceIndexes_[2], 0, "face3Index"); break;
        case 27: data.String(&faceNames_[3], true, "face4Name"); break;
        case 28: data.Integer(&faceIndexes_[3], 0, "face4Index"); break;
        default: break;
    }
}

void TLcfgSaveHeader::Reset() {
    Time = 0.0;
    Name.clear();
    Level = 0;
    Hp = 0;
    for (auto& name : faceNames_) name.clear();
    faceIndexes_.fill(0);
}

const std::string& TLcfgSaveHeader::FaceName(int member) const {
    if (member < 0 || member >= kFaceCount) return kNoFace;
    return faceNames_[static_cast<std::size_t>(member)];
}

std::int32_t TLcfgSaveHeader::FaceIndex(int member) const {
    if (member < 0 || member >= kFaceCount) return 0;
    return faceIndexes_[static_cast<std::size_t>(member)];
}

void TLcfgSaveHeader::SetFace(int member, const std::string& name, std::int32_t index) {
    if (member < 0 || member >= kFaceCount) return;
    faceNames_[static_cast<std::size_t>(member)] = name;
    faceIndexes_[static_cast<std::size_t>(member)] = index;
}

TLcfgSaveData::TLcfgSaveData() { Refer(TSavedObjectId::Header, header_); }

bool TLcfgSaveData::Complete() const {
    return std::all_of(objects_.begin(), objects_.end(), [](const auto& object) { return object != nullptr; });
}

void TLcfgSaveData::ResetAll() {
    for (const auto& object : objects_) {
        if (object) object->Reset();
    }
}

}  // namespace vandrel
