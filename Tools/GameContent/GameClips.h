#pragma once
// The game's animation clips written readably (Data/Game/clips/*.json), one clip a file, and their
// serialized fields for the data build. A clip is a resource (a Clips member) that prefabs list on
// their Animation components; it plays under its name (an Animations member):
//
//   {"clip": "EnemyWalk",                      the Clips member: the clip's resource path
//    "name": "Walk",                           the Animations member: the name it plays under
//    "wrap": "Loop",                           Default (the default), Once, Loop, PingPong or ClampForever
//    "curves": [
//      {"path": "",                            the animated object: "" the one playing the clip, else
//                                              names of its children joined by '/'
//       "rotation": [[0, 0, 0, 0], [0.3, 0, 0, 12], [0.6, 0, 0, 0]]}]}
//                                              keys [time, x, y, z]: Euler degrees for "rotation",
//                                              local values for "position" and "scale"
//
// Keys come in rising time from 0; between keys the curve passes through each key with the slope
// of its neighbours (zero at a clip's ends, unless a looping clip ends where it starts).

#include "Tools/GameContent/NamesTable.h"

#include <string>
#include <vector>

struct GameClipSource
{
    std::string file;          // for messages
    std::string member;        // its Clips member
    std::string resourceName;  // the resource path
    std::string clipName;      // the Animations text it plays under
    int wrapMode = 0;
    float length = 0;          // the time of the last key of any curve
    std::string fields;        // the AnimationClip's serialized fields, as description JSON members
};

// Reads every clip file of folder/clips (the folder may be absent), in file-name order. False with
// the file and line at fault in error: bad JSON, a name the table lacks, a bad key or wrap, two
// files for one Clips member.
bool LoadGameClips(const std::string& folder, const NamesTable& names, std::vector<GameClipSource>& clips,
                   std::string& error);

// A rotation of Euler angles in degrees, applied about z, then x, then y, as the engine's Euler
// rotations are: x, y, z, w.
void QuaternionFromEuler(double x, double y, double z, double out[4]);
