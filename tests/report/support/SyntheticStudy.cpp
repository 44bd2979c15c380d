#include "report/support/SyntheticStudy.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "study/StudyFiles.h"

namespace flarvik::testing {

namespace {

constexpr const char* SettingColumns[] = {"exit_seek", "burns", "group", "lonely", "crowd", "birth_min", "birth_max"};
constexpr std::int64_t Defaults[] = {50, 5, 0, 1, 3, 3, 4};

void Write(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

std::string Real(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", v);
    return text;
}

// The board: frame walls with an exit of three cells in the top side and one
// cell in the right side, a wall across the middle with a gap, people on
// every third interior cell and a fire in the lower left corner.
std::string BoardText(int cols, int rows, bool closed)
{
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            const bool frame = r == 0 || c == 0 || r == rows - 1 || c == cols - 1;
            char ch = '0';
            if (frame) {
                const bool topExit = r == 0 && c >= cols / 2 - 1 && c <= cols / 2 + 1;
                const bool rightExit = c == cols - 1 && r == rows / 3;
                ch = (topExit || rightExit) && !closed ? '0' : '1';
            } else if (r == rows / 2 && c < cols * 2 / 3) {
                ch = '1';
            } else if (r == rows - 2 && c == 1) {
                ch = '2';
            } else if ((c + r) % 3 == 0 && !closed) {
                ch = '3';
            }
            text += ch;
        }
        text += "\r\n";
    }
    return text;
}

double NearestRank(std::vector<double> values, double p)
{
    std::sort(values.begin(), values.end());
    auto rank = static_cast<std::size_t>(std::ceil(p / 100.0 * static_cast<double>(values.size())));
    rank = std::clamp<std::size_t>(rank, 1, values.size());
    return values[rank - 1];
}

}  // namespace

void WriteSyntheticStudy(const std::string& dir, const SyntheticStudy& shape)
{
    const std::filesystem::path folder(dir);
    std::filesystem::create_directories(folder);
    const std::string board = BoardText(shape.cols, shape.rows, shape.closed);
    Write(folder / "board.txt", board);

    // The settings: the cartesian product of the sweep, the first axis varying slowest.
    std::vector<std::vector<std::int64_t>> settings{std::vector<std::int64_t>(std::begin(Defaults), std::end(Defaults))};
    for (const SyntheticSweep& axis : shape.sweep) {
        const auto index = static_cast<std::size_t>(
            std::find_if(std::begin(SettingColumns), std::end(SettingColumns),
                         [&](const char* name) { return axis.name == name; }) -
            std::begin(SettingColumns));
        std::vector<std::vector<std::int64_t>> product;
        for (const auto& setting : settings) {
            for (const std::int64_t v : axis.values) {
                product.push_back(setting);
                product.back()[index] = v;
            }
        }
        settings = std::move(product);
    }

    std::int64_t people = 0;
    for (int r = 1; r < shape.rows - 1; ++r) {
        for (int c = 1; c < shape.cols - 1; ++c) {
            people += board[static_cast<std::size_t>(r * (shape.cols + 2) + c)] == '3' ? 1 : 0;
        }
    }

    std::string json = "{\"program\":\"flarvik-batch\",\"version\":\"1.0.0\",\"command\":[\"flarvik-batch\","
                       "\"plans/hall.txt\",\"-g\",\"" + std::to_string(shape.generations) + "\",\"-r\",\"" +
                       std::to_string(shape.runs) + "\",\"-s\",\"" + std::to_string(shape.firstSeed) + "\"";
    for (const SyntheticSweep& axis : shape.sweep) {
        std::string list;
        for (const std::int64_t v : axis.values) {
            list.append(list.empty() ? "" : ",").append(std::to_string(v));
        }
        std::string name = axis.name;
        std::replace(name.begin(), name.end(), '_', '-');
        json += ",\"--sweep\",\"" + name + "=" + list + "\"";
    }
    json += "],\"board\":{\"file\":\"board.txt\",\"cols\":" +
            std::to_string(shape.cols) + ",\"rows\":" + std::to_string(shape.rows) + ",\"checksum\":\"" +
            BoardChecksum(board) + "\"},\"generations\":" + std::to_string(shape.generations) +
            ",\"runs\":" + std::to_string(shape.runs) + ",\"first_seed\":" + std::to_string(shape.firstSeed) +
            ",\"seeds\":\"" + std::to_string(shape.firstSeed) + " to " +
            std::to_string(shape.firstSeed + static_cast<std::uint32_t>(shape.runs - 1)) + " for every setting\"" +
            ",\"sweep\":[";
    for (std::size_t a = 0; a < shape.sweep.size(); ++a) {
        std::string list;
        for (const std::int64_t v : shape.sweep[a].values) {
            list.append(list.empty() ? "" : ",").append(std::to_string(v));
        }
        std::string name = shape.sweep[a].name;
        std::replace(name.begin(), name.end(), '_', '-');
        json += std::string(a == 0 ? "" : ",") + "{\"name\":\"" + name + "\",\"values\":[" + list + "]}";
    }
    json += "],\"settings\":[";
    for (std::size_t s = 0; s < settings.size(); ++s) {
        json += std::string(s == 0 ? "" : ",") + "{\"setting\":" + std::to_string(s + 1);
        for (std::size_t k = 0; k < std::size(SettingColumns); ++k) {
            json += std::string(",\"") + SettingColumns[k] + "\":" + std::to_string(settings[s][k]);
        }
        json += "}";
    }
    const std::string topFirst = std::to_string(shape.cols / 2), topLast = std::to_string(shape.cols / 2 + 2);
    const std::string right = std::to_string(shape.rows / 3 + 1);
    json += "],\"exits\":[";
    if (!shape.closed) {
        json += "{\"exit\":1,\"name\":\"top " + topFirst + "-" + topLast + "\",\"column\":\"exit_top_" + topFirst +
                "_" + topLast + "\",\"side\":\"top\",\"first\":" + topFirst + ",\"last\":" + topLast +
                "},{\"exit\":2,\"name\":\"right " + right + "\",\"column\":\"exit_right_" + right +
                "\",\"side\":\"right\",\"first\":" + right + ",\"last\":" + right + "}";
    }
    json += "]}\n";
    Write(folder / "study.json", json);

    std::string runsCsv = "setting,run,seed";
    for (const char* name : SettingColumns) {
        runsCsv += std::string(",") + name;
    }
    runsCsv += ",generations,people_start,dead,crushed,rescued,left,evacuation_time,rescued_50,rescued_90,cleared";
    if (!shape.closed) {
        runsCsv += ",exit_top_" + topFirst + "_" + topLast + ",exit_right_" + right;
    }
    runsCsv += "\n";
    std::string generationsCsv = "setting,generation,figure,mean,sd,min,max,p5,p95\n";
    std::string mapsCsv = "setting,col,row,deaths,crushings,occupancy\n";
    const int G = shape.generations;
    for (std::size_t s = 0; s < settings.size(); ++s) {
        // Higher exit seeking and more burns to death empty the board faster and kill fewer.
        const double speed = 0.04 + 0.002 * static_cast<double>(settings[s][0]) + 0.01 * static_cast<double>(s % 4);
        const double danger = 0.25 / static_cast<double>(std::max<std::int64_t>(settings[s][1], 1));
        std::vector<std::array<std::vector<double>, 6>> series(static_cast<std::size_t>(G));
        for (int run = 1; run <= shape.runs; ++run) {
            std::mt19937 random(shape.firstSeed + static_cast<std::uint32_t>(run) * 7919u + static_cast<std::uint32_t>(s));
            std::int64_t left = people, dead = 0, crushed = 0, rescued = 0, top = 0, right = 0;
            std::int64_t last = 0, r50 = 0, r90 = 0, cleared = 0;
            for (int g = 1; g <= G; ++g) {
                // People leave, burn or are crushed each with their own chance.
                const std::int64_t out = std::binomial_distribution<std::int64_t>(left, speed)(random);
                const std::int64_t burnt = std::binomial_distribution<std::int64_t>(left - out, danger * 0.1)(random);
                const std::int64_t crush =
                    std::binomial_distribution<std::int64_t>(left - out - burnt, 0.003)(random);
                const std::int64_t viaTop = std::binomial_distribution<std::int64_t>(out, 0.7)(random);
                top += viaTop;
                right += out - viaTop;
                dead += burnt;
                crushed += crush;
                rescued += out;
                left = people - rescued - dead - crushed;
                if (out > 0) last = g;
                if (r50 == 0 && people > 0 && 2 * rescued >= people) r50 = g;
                if (r90 == 0 && people > 0 && 10 * rescued >= 9 * people) r90 = g;
                if (cleared == 0 && left == 0) cleared = g;
                const double burning = 1 + g * (1 + (run % 3));
                const double figure[6] = {static_cast<double>(left), static_cast<double>(dead),
                                          static_cast<double>(crushed), static_cast<double>(rescued), burning,
                                          static_cast<double>(std::min<std::int64_t>(left, g / 4))};
                for (int f = 0; f < 6; ++f) {
                    series[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(f)].push_back(figure[f]);
                }
            }
            auto optional = [](std::int64_t v) { return v == 0 ? std::string() : std::to_string(v); };
            runsCsv += std::to_string(s + 1) + "," + std::to_string(run) + "," +
                       std::to_string(shape.firstSeed + static_cast<std::uint32_t>(run - 1));
            for (const std::int64_t v : settings[s]) {
                runsCsv.append(",").append(std::to_string(v));
            }
            for (const std::string& field :
                 {std::to_string(G), std::to_string(people), std::to_string(dead), std::to_string(crushed),
                  std::to_string(rescued), std::to_string(left), optional(last), optional(r50), optional(r90),
                  optional(cleared)}) {
                runsCsv.append(",").append(field);
            }
            if (!shape.closed) {
                runsCsv.append(",").append(std::to_string(top)).append(",").append(std::to_string(right));
            }
            runsCsv += "\n";
        }
        constexpr const char* Figures[] = {"people", "dead", "crushed", "rescued", "burning", "in_fire"};
        for (int g = 1; g <= G; ++g) {
            for (int f = 0; f < 6; ++f) {
                const std::vector<double>& v = series[static_cast<std::size_t>(g - 1)][static_cast<std::size_t>(f)];
                double mean = 0;
                for (const double x : v) mean += x;
                mean /= static_cast<double>(v.size());
                double squares = 0;
                for (const double x : v) squares += (x - mean) * (x - mean);
                const double sd = v.size() < 2 ? 0 : std::sqrt(squares / static_cast<double>(v.size() - 1));
                generationsCsv += std::to_string(s + 1) + "," + std::to_string(g) + "," + Figures[f] + "," + Real(mean) +
                                  "," + Real(sd) + "," + Real(*std::min_element(v.begin(), v.end())) + "," +
                                  Real(*std::max_element(v.begin(), v.end())) + "," + Real(NearestRank(v, 5)) + "," +
                                  Real(NearestRank(v, 95)) + "\n";
            }
        }
        for (int r = 0; r < shape.rows; ++r) {
            for (int c = 0; c < shape.cols; ++c) {
                const char ch = board[static_cast<std::size_t>(r * (shape.cols + 2) + c)];
                const bool open = ch != '1' && r > 0 && c > 0 && r < shape.rows - 1 && c < shape.cols - 1;
                const int nearFire = std::max(0, 6 - (c - 1) - (shape.rows - 2 - r));
                const int deaths = open ? nearFire * static_cast<int>(s % 3 + 1) : 0;
                const int crushings = open && (c * 7 + r * 3) % 11 == 0 ? 1 + static_cast<int>(s % 2) : 0;
                const int occupancy = open ? shape.runs * (1 + (G * (shape.rows - r)) / (2 * shape.rows)) : 0;
                mapsCsv += std::to_string(s + 1) + "," + std::to_string(c) + "," + std::to_string(r) + "," +
                           std::to_string(deaths) + "," + std::to_string(crushings) + "," + std::to_string(occupancy) +
                           "\n";
            }
        }
    }
    Write(folder / "runs.csv", runsCsv);
    Write(folder / "generations.csv", generationsCsv);
    Write(folder / "maps.csv", mapsCsv);
}

}  // namespace flarvik::testing
