/*
 * Fills an outline with distinct pentominoes by turning the task into an exact cover problem. The
 * outline becomes a grid with numbered cells, each way to lay a piece on it becomes a row of the
 * cover matrix, and Dlx searches for sets of rows that cover the cells without using a piece
 * twice. Row ids are indices into the list of placements, so that list must stay as it is from
 * building the matrix until the results are read. TileOutline turns solutions back into text,
 * while CountTilings counts them, using symmetry and several threads for full 60-cell outlines.
 */
#include "pentomino_tiler.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <random>
#include <set>
#include <stdexcept>
#include <thread>

namespace ps::author {
namespace {

using Cells = std::vector<std::pair<int, int>>;  // (x, y)

// One orientation is enough here; Orientations derives the others. The letter is what a finished
// tiling shows in the piece's cells.
struct Piece {
    char letter;
    Cells cells;
};

// The order matters: a piece's index picks its column in the cover matrix, and CountTilings finds
// the X by its index 9.
const std::array<Piece, 12>& Pieces() {
    static const std::array<Piece, 12> kPieces = {{
        {'F', {{1, 0}, {2, 0}, {0, 1}, {1, 1}, {1, 2}}},
        {'I', {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
        {'L', {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 3}}},
        {'N', {{1, 0}, {1, 1}, {0, 2}, {1, 2}, {0, 3}}},
        {'P', {{0, 0}, {1, 0}, {0, 1}, {1, 1}, {0, 2}}},
        {'T', {{0, 0}, {1, 0}, {2, 0}, {1, 1}, {1, 2}}},
        {'U', {{0, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}}},
        {'V', {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}},
        {'W', {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}}},
        {'X', {{1, 0}, {0, 1}, {1, 1}, {2, 1}, {1, 2}}},
        {'Y', {{1, 0}, {0, 1}, {1, 1}, {1, 2}, {1, 3}}},
        {'Z', {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}}},
    }};
    return kPieces;
}

// The distinct orientations (rotations and mirror images) of a piece, each shifted to start at (0, 0).
std::vector<Cells> Orientations(const Cells& base) {
    std::set<Cells> seen;
    std::vector<Cells> out;
    for (int mirror = 0; mirror < 2; ++mirror)
        for (int turn = 0; turn < 4; ++turn) {
            Cells c;
            for (auto [x, y] : base) {
                int px = mirror ? -x : x, py = y;
                // One pass is a quarter turn, taking (x, y) to (-y, x). Coordinates may go
                // negative here and are shifted back below.
                for (int t = 0; t < turn; ++t)
                    std::tie(px, py) = std::pair{-py, px};
                c.emplace_back(px, py);
            }
            int minX = INT32_MAX, minY = INT32_MAX;
            for (auto [x, y] : c)
                minX = std::min(minX, x), minY = std::min(minY, y);
            for (auto& [x, y] : c)
                x -= minX, y -= minY;
            // Equal shapes can come out with their cells in a different order; after the shift and
            // this sort they compare equal and the set drops the repeat.
            std::sort(c.begin(), c.end());
            if (seen.insert(c).second) out.push_back(c);
        }
    return out;
}

// Knuth's dancing links over a node array. Columns 0..primary-1 must be covered exactly once; the
// secondary ones (the pieces) at most once.
class Dlx {
  public:
    // Node 0 is the header, and nodes 1 to primary + secondary are the column heads, so column k
    // has its head at node k + 1.
    Dlx(int primary, int secondary) : primary_(primary) {
        int columns = primary + secondary;
        nodes_.resize(std::size_t(columns + 1));
        size_.assign(std::size_t(columns + 1), 0);
        for (int c = 0; c <= columns; ++c) {
            Node& n = nodes_[std::size_t(c)];
            n.up = n.down = n.column = c;
            n.left = c - 1, n.right = c + 1;
        }
        // Only primary columns hang in the header list; secondary ones link to themselves.
        nodes_[0].left = primary;
        // Closes the ring of primary columns at the header, so the secondary columns drop out of
        // the list the search chooses from.
        nodes_[std::size_t(primary)].right = 0;
        for (int c = primary + 1; c <= columns; ++c)
            nodes_[std::size_t(c)].left = nodes_[std::size_t(c)].right = c;
    }
    // Appends a row at the bottom of the columns it names, which must be distinct and count from
    // 0. The id is what Search later reports for it. Add all rows before searching.
    void AddRow(int id, const std::vector<int>& columns) {
        int first = -1;
        for (int col : columns) {
            int c = col + 1, n = int(nodes_.size());
            nodes_.push_back({});
            // The reference is taken after the node is added, since growing the vector may move
            // all nodes.
            Node& node = nodes_.back();
            node.column = c, node.row = id;
            node.up = nodes_[std::size_t(c)].up, node.down = c;
            nodes_[std::size_t(nodes_[std::size_t(c)].up)].down = n;
            nodes_[std::size_t(c)].up = n;
            ++size_[std::size_t(c)];
            // Links the nodes of the row into a ring, so that starting from any one of them the
            // search can reach the others.
            if (first < 0) {
                first = n;
                node.left = node.right = n;
            } else {
                node.left = nodes_[std::size_t(first)].left, node.right = first;
                nodes_[std::size_t(nodes_[std::size_t(first)].left)].right = n;
                nodes_[std::size_t(first)].left = n;
            }
        }
    }
    // Returns how many solutions were reported. The callback gets the ids of the chosen rows and
    // may end the search by returning false; the limit ends it too. The links are restored on the
    // way out even then, so the matrix can be searched again.
    long long Search(long long limit, const std::function<bool(const std::vector<int>&)>& found) {
        count_ = 0, limit_ = limit, stop_ = false;
        chosen_.clear();
        Recurse(found);
        return count_;
    }

  private:
    struct Node {
        int left = 0, right = 0, up = 0, down = 0, column = 0, row = -1;
    };
    // Takes the column out of the header list and its rows out of all other columns. The removed
    // nodes keep their own links, which is what lets Uncover put them back without any record.
    void Cover(int c) {
        Node& col = nodes_[std::size_t(c)];
        nodes_[std::size_t(col.right)].left = col.left;
        nodes_[std::size_t(col.left)].right = col.right;
        for (int i = col.down; i != c; i = nodes_[std::size_t(i)].down)
            for (int j = nodes_[std::size_t(i)].right; j != i; j = nodes_[std::size_t(j)].right) {
                Node& n = nodes_[std::size_t(j)];
                nodes_[std::size_t(n.down)].up = n.up;
                nodes_[std::size_t(n.up)].down = n.down;
                --size_[std::size_t(n.column)];
            }
    }
    // Walks up and left where Cover walks down and right. This exact reverse order is required,
    // and columns must be uncovered last covered first, or the kept links would point at the wrong
    // neighbours.
    void Uncover(int c) {
        Node& col = nodes_[std::size_t(c)];
        for (int i = col.up; i != c; i = nodes_[std::size_t(i)].up)
            for (int j = nodes_[std::size_t(i)].left; j != i; j = nodes_[std::size_t(j)].left) {
                Node& n = nodes_[std::size_t(j)];
                ++size_[std::size_t(n.column)];
                nodes_[std::size_t(n.down)].up = j;
                nodes_[std::size_t(n.up)].down = j;
            }
        nodes_[std::size_t(col.right)].left = c;
        nodes_[std::size_t(col.left)].right = c;
    }
    void Recurse(const std::function<bool(const std::vector<int>&)>& found) {
        if (stop_) return;
        // An empty header list means that all primary columns are covered. Secondary columns may
        // still be open, which is how pieces can stay unused.
        if (nodes_[0].right == 0) {
            ++count_;
            if (!found(chosen_) || count_ >= limit_) stop_ = true;
            return;
        }
        int best = nodes_[0].right;
        // The column with fewest rows; one with none is a dead end, found without looking further.
        for (int c = best; c != 0 && size_[std::size_t(best)] > 0; c = nodes_[std::size_t(c)].right)
            if (size_[std::size_t(c)] < size_[std::size_t(best)]) best = c;
        if (size_[std::size_t(best)] == 0) return;
        Cover(best);
        for (int r = nodes_[std::size_t(best)].down; r != best && !stop_; r = nodes_[std::size_t(r)].down) {
            chosen_.push_back(nodes_[std::size_t(r)].row);
            // The row's own node is skipped, as its column is already covered. Every other column
            // the row touches goes too, so no later row can use the same cell or piece.
            for (int j = nodes_[std::size_t(r)].right; j != r; j = nodes_[std::size_t(j)].right)
                Cover(nodes_[std::size_t(j)].column);
            Recurse(found);
            // Undone before the stop flag is looked at again, so ending early still leaves the
            // matrix whole.
            for (int j = nodes_[std::size_t(r)].left; j != r; j = nodes_[std::size_t(j)].left)
                Uncover(nodes_[std::size_t(j)].column);
            chosen_.pop_back();
        }
        Uncover(best);
    }

    int primary_;
    std::vector<Node> nodes_;
    std::vector<int> size_;
    std::vector<int> chosen_;
    long long count_ = 0, limit_ = 0;
    bool stop_ = false;
};

// Capital letters count as cells besides '#', so a tiling written by this tool can serve as an
// outline again; any other character is a hole.
bool IsCell(char c) {
    return c == '#' || (c >= 'A' && c <= 'Z');
}

}  // namespace

int Outline::width() const {
    // The first row speaks for all of them, because ParseOutline refuses rows of different
    // lengths.
    return rows.empty() ? 0 : int(rows.front().size());
}

int Outline::cells() const {
    int n = 0;
    for (const std::string& r : rows)
        n += int(std::count_if(r.begin(), r.end(), IsCell));
    return n;
}

Outline Outline::Rectangle(int width, int height) {
    return {std::vector<std::string>(std::size_t(height), std::string(std::size_t(width), '#'))};
}

// Skips blank lines but counts them, so the line numbers in errors match the text. Text without
// any row gives an empty outline, which the tiling functions answer with 0.
Outline ParseOutline(const std::string& text, const std::string& source) {
    Outline o;
    std::size_t from = 0;
    for (int line = 1; from <= text.size(); ++line) {
        std::size_t end = text.find('\n', from);
        std::string row = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
        // Lets text with CR LF line ends through, as the CR would otherwise count as one more cell
        // in the row.
        if (!row.empty() && row.back() == '\r') row.pop_back();
        if (!row.empty()) {
            if (!o.rows.empty() && row.size() != o.rows.front().size())
                throw std::runtime_error(source + ": line " + std::to_string(line) + ": " +
                                         std::to_string(row.size()) + " cells, the first row has " +
                                         std::to_string(o.rows.front().size()));
            o.rows.push_back(row);
        }
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return o;
}

namespace {

struct Placement {
    int piece;
    std::vector<int> at;  // grid positions y * w + x, sorted
};

// The outline's grid: its size, and for each grid position the cell number (-1 for a hole).
struct Grid {
    int w = 0, h = 0, cells = 0;
    std::vector<int> cellIndex;
};

// Numbers the cells in reading order: a row "#.#" gives 0, -1, 1. An empty or oversized outline
// comes back with 0 cells, which the callers turn away.
Grid GridOf(const Outline& outline) {
    Grid g;
    g.w = outline.width(), g.h = int(outline.rows.size());
    // Sizes come from the text's rows; guard the product anyway.
    if (g.w <= 0 || g.h <= 0 || g.w > 4096 || g.h > 4096) return g;
    g.cellIndex.assign(std::size_t(g.w) * std::size_t(g.h), -1);
    for (int y = 0; y < g.h; ++y)
        for (int x = 0; x < g.w; ++x)
            if (IsCell(outline.rows[std::size_t(y)][std::size_t(x)]))
                g.cellIndex[std::size_t(y * g.w + x)] = g.cells++;
    return g;
}

// Tries every orientation of every piece at every grid position. Shapes start at (0, 0), so
// nothing can stick out at the left or top, and only the right and bottom edges need a test.
std::vector<Placement> PlacementsOf(const Grid& g) {
    std::vector<Placement> placements;
    for (int p = 0; p < 12; ++p)
        for (const Cells& shape : Orientations(Pieces()[std::size_t(p)].cells))
            for (int oy = 0; oy < g.h; ++oy)
                for (int ox = 0; ox < g.w; ++ox) {
                    Placement pl{p, {}};
                    bool fits = true;
                    for (auto [x, y] : shape) {
                        int gx = ox + x, gy = oy + y;
                        // The edge tests must come before the lookup: a cell past the right edge
                        // would otherwise read the start of the next row, and one past the bottom
                        // would read outside the table.
                        if (gx >= g.w || gy >= g.h || g.cellIndex[std::size_t(gy * g.w + gx)] < 0) {
                            fits = false;
                            break;
                        }
                        pl.at.push_back(gy * g.w + gx);
                    }
                    // Shapes are ordered by column, grid positions by row. The sorted form lets
                    // CountTilings compare placements as plain lists.
                    std::sort(pl.at.begin(), pl.at.end());
                    if (fits) placements.push_back(std::move(pl));
                }
    return placements;
}

// The exact cover of the grid's cells by `placements` (those `keep` says yes to).
Dlx CoverOf(const Grid& g, const std::vector<Placement>& placements,
            const std::function<bool(std::size_t)>& keep) {
    // With 60 cells every piece is used: the pieces become columns to cover exactly once, so the search
    // may branch on a piece with few places left instead of only on cells.
    Dlx dlx = g.cells == 60 ? Dlx(g.cells + 12, 0) : Dlx(g.cells, 12);
    for (std::size_t r = 0; r < placements.size(); ++r) {
        // A skipped placement leaves a gap in the ids instead of shifting them, so ids still match
        // the list.
        if (keep && !keep(r)) continue;
        std::vector<int> columns;
        for (int at : placements[r].at)
            columns.push_back(g.cellIndex[std::size_t(at)]);
        // The piece columns follow the cell columns. With 20 cells, the X at index 9 gets column
        // 29, and two placements of it exclude each other there.
        columns.push_back(g.cells + placements[r].piece);
        dlx.AddRow(int(r), columns);
    }
    return dlx;
}

// The maps of the grid's bounding box onto itself (turns and mirror images) that map the outline's cells
// onto its cells, as position tables.
std::vector<std::vector<int>> SymmetriesOf(const Grid& g) {
    std::vector<std::vector<int>> out;
    // The number codes the map: bit 1 mirrors left to right, bit 2 top to bottom, and from 4 on x
    // and y are swapped first. Swapping needs a square grid. Number 0 changes nothing and passes
    // for any grid, so the result is not empty.
    for (int m = 0; m < 8; ++m) {
        bool swap = m >= 4;
        if (swap && g.w != g.h) continue;
        std::vector<int> map(g.cellIndex.size());
        bool ok = true;
        for (int y = 0; y < g.h && ok; ++y)
            for (int x = 0; x < g.w; ++x) {
                int tx = swap ? y : x, ty = swap ? x : y;
                if (m & 1) tx = g.w - 1 - tx;
                if (m & 2) ty = g.h - 1 - ty;
                int from = y * g.w + x, to = ty * g.w + tx;
                // A map counts only if holes land on holes and cells on cells; one mismatch rules
                // it out.
                if ((g.cellIndex[std::size_t(from)] < 0) != (g.cellIndex[std::size_t(to)] < 0)) {
                    ok = false;
                    break;
                }
                map[std::size_t(from)] = to;
            }
        if (ok) out.push_back(std::move(map));
    }
    return out;
}

}  // namespace

long long TileOutline(const Outline& outline, std::uint64_t seed, long long limit,
                      const std::function<bool(const std::vector<std::string>&)>& found) {
    Grid g = GridOf(outline);
    if (g.cells == 0 || g.cells % 5 != 0 || g.cells > 60) return 0;
    std::vector<Placement> placements = PlacementsOf(g);
    // The order of the rows decides which tilings are found first, so shuffling varies the
    // results; seed 0 keeps the fixed order. It must happen before the matrix is built, as the ids
    // refer to the shuffled list.
    if (seed != 0) {
        std::mt19937_64 random(seed);
        std::shuffle(placements.begin(), placements.end(), random);
    }
    Dlx dlx = CoverOf(g, placements, {});
    return dlx.Search(limit, [&](const std::vector<int>& rows) {
        // Starts with dots everywhere, so holes remain as dots once the pieces have written their
        // letters.
        std::vector<std::string> layout(std::size_t(g.h), std::string(std::size_t(g.w), '.'));
        for (int r : rows) {
            const Placement& pl = placements[std::size_t(r)];
            for (int at : pl.at)
                layout[std::size_t(at / g.w)][std::size_t(at % g.w)] = Pieces()[std::size_t(pl.piece)].letter;
        }
        return found(layout);
    });
}

long long CountTilings(const Outline& outline, long long limit, int threads) {
    Grid g = GridOf(outline);
    if (g.cells == 0 || g.cells % 5 != 0 || g.cells > 60) return 0;
    std::vector<Placement> placements = PlacementsOf(g);
    // Smaller outlines may leave the X out, so the counting by its placements below does not hold
    // for them; they get one plain search, and the thread count is not used.
    if (g.cells != 60) return CoverOf(g, placements, {}).Search(limit, [](const auto&) { return true; });

    // Every tiling of 60 cells holds the X exactly once. The outline's symmetries map tilings onto tilings,
    // so the tilings that hold one X placement are as many as those holding any placement of its orbit:
    // count those with one placement per orbit and weigh each by its orbit's size.
    constexpr int kX = 9;
    std::vector<std::vector<int>> symmetries = SymmetriesOf(g);
    std::map<std::vector<int>, std::pair<std::size_t, int>> orbits;  // least image -> (a placement, size)
    for (std::size_t r = 0; r < placements.size(); ++r) {
        if (placements[r].piece != kX) continue;
        // A set, because a placement that a symmetry maps onto itself gives the same image twice,
        // and the size must count different placements.
        std::set<std::vector<int>> images;
        for (const std::vector<int>& map : symmetries) {
            std::vector<int> image;
            for (int at : placements[r].at)
                image.push_back(map[std::size_t(at)]);
            std::sort(image.begin(), image.end());
            images.insert(image);
        }
        // All members of an orbit share the same least image, so the first one met stands for the
        // rest. On a 6 by 10 rectangle the X has 32 places in 8 orbits of 4, so 8 searches do for
        // 32.
        orbits.try_emplace(*images.begin(), r, int(images.size()));
    }
    std::vector<std::pair<std::size_t, int>> work;
    for (const auto& [key, orbit] : orbits)
        work.push_back(orbit);

    std::atomic<std::size_t> next{0};
    std::atomic<long long> total{0};
    auto worker = [&] {
        // The atomic step hands each piece of work to one thread. No new work is taken once the
        // total has reached the limit.
        for (std::size_t k; (k = next++) < work.size() && total < limit;) {
            // Plain names, not a structured binding: the lambda below captures them.
            std::size_t row = work[k].first;
            int size = work[k].second;
            // Each search gets a matrix of its own, because searching changes the links; the
            // placements are shared but only read. All placements of the X except the chosen one
            // are left out.
            Dlx dlx =
                CoverOf(g, placements, [&](std::size_t r) { return placements[r].piece != kX || r == row; });
            total += size * dlx.Search(limit, [](const auto&) { return true; });
        }
    };
    // A thread count of 0 means one per hardware thread. That number may be reported as 0, so at
    // least 1 is used, and more threads than orbits would have nothing to do.
    int n = std::max(
        1, std::min<int>(threads > 0 ? threads : int(std::thread::hardware_concurrency()), int(work.size())));
    std::vector<std::thread> pool;
    // Counts from 1 because the calling thread works as well.
    for (int t = 1; t < n; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& t : pool)
        t.join();
    // Weighing by orbit size and threads finishing side by side can carry the total past the
    // limit, so it is cut back here, after all threads have ended.
    return std::min<long long>(total, limit);
}

// Joins the rows with single spaces and none at the end: "AB" and "CD" give "AB CD".
std::string VariantLine(const std::vector<std::string>& rows) {
    std::string line;
    for (std::size_t i = 0; i < rows.size(); ++i)
        line += (i ? " " : "") + rows[i];
    return line;
}

}  // namespace ps::author
