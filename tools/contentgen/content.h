// The whole placeholder content tree: every file the game opens, by the exact
// (UTF-8, case-sensitive) relative path the game names it with.
#pragma once

#include <map>
#include <string>

#include "image.h"
#include "xfile_writer.h"

namespace contentgen {

using ContentTree = std::map<std::string, std::string>;  // path -> file bytes

// Each family adds its files; false when one of them cannot be encoded.
bool AddEffectTextures(ContentTree& tree);
bool AddHudImages(ContentTree& tree);
bool AddTitlePictures(ContentTree& tree);
bool AddSounds(ContentTree& tree);
bool AddPlayerModels(ContentTree& tree);
bool AddEnemyModels(ContentTree& tree);
bool AddItemModels(ContentTree& tree);
bool AddStages(ContentTree& tree);

// All families, in a fixed order.
bool BuildContent(ContentTree& tree);
// Writes the tree under `folder`, creating the folders it needs.
bool WriteContent(const ContentTree& tree, const std::string& folder, std::string* error);
// One 24-bit picture holding every bitmap of the tree, each labelled with its path.
bool BuildContactSheet(const ContentTree& tree, Image* sheet);

// Helpers shared by the families.
bool PutBmp8(ContentTree& tree, const std::string& path, const Image& img);
bool PutBmp24(ContentTree& tree, const std::string& path, const Image& img);

}  // namespace contentgen
