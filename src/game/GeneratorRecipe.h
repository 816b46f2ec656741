#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/content/ContentErrors.h"
#include "shared/PlayerColor.h"

namespace tp {

struct GameContent;

// An inclusive range of whole numbers a candidate draws from.
struct IntRange {
    int min = 0;
    int max = 0;
};

// content/generator.json: families of track networks and the rules a made level must pass.
struct GeneratorRecipe {
    // How the tracks of a family join.
    enum class Join { Fork, Ladder, Grid, Hub, Web, Single };
    // The shape of a stretch of track between two joints, or of a single-track family's track.
    enum class Shape { Straight, Arc, S, Hairpin, Loop, FigureEight, Spiral };
    struct Family {
        std::string name;   // lowercase letters, digits and '-'
        std::string title;  // the start of the level names, e.g. "Fork"
        int weight = 1;     // how often the family is drawn, relative to the others
        Join join = Join::Fork;
        std::vector<Shape> shapes;   // drawn per stretch
        IntRange branches{2, 3};     // forks' branches, ladders' rungs, hubs' spokes, grid columns
        IntRange bridges{0, 0};      // tracks that cross over the others without joining
        IntRange portals{0, 0};      // pairs of junction portals
        IntRange rivals{1, 3};       // rival colours
        IntRange rivalStarts{1, 1};  // start points of each rival colour
        IntRange playerPoints{1, 1};
    };
    // What a kept level must show (see docs/generator.md).
    struct Rules {
        float minBestMargin = 10.0f;  // points of share
        float minSeconds = 5.0f;      // best and median match, game time
        float maxSeconds = 15.0f;
        float minWinShare = 0.0f;       // above this share of placements must win
        float maxWinShare = 1.0f;       // and below this (1: not every placement)
        bool naiveMayWin = false;       // a naive placement (see docs) may win
        float nearCopyDistance = 0.6f;  // world units: closer shapes of one signature are copies
    };
    struct Area {
        float minX = -2.8f, maxX = 2.8f, minY = -3.9f, maxY = 3.5f;
    };

    std::string file;  // shown name
    std::string hash;  // FNV-1a 64 of the recipe's JSON, 16 hex digits
    PlayerColor playerColor = PlayerColor::ORANGE;
    std::vector<PlayerColor> rivalColors;
    Area area;
    int candidateBudget = 50;  // candidates made per level asked for, at most
    float samplesPerUnit = 2.0f;
    int solveBudget = 1500;
    Rules rules;
    std::vector<Family> families;

    [[nodiscard]] const Family* FindFamily(const std::string& name) const;
};

[[nodiscard]] const char* JoinName(GeneratorRecipe::Join join);
[[nodiscard]] const char* ShapeName(GeneratorRecipe::Shape shape);

// Reads a recipe; colours are checked against game.json's playerMaterial.
GeneratorRecipe ParseGeneratorRecipe(const nlohmann::json& json, const std::string& shown,
                                     const GameContent& game, ContentErrors& errors);
GeneratorRecipe LoadGeneratorRecipe(const std::string& diskPath, const std::string& shown,
                                    const GameContent& game, ContentErrors& errors);

}  // namespace tp
