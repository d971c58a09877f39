/*
 * Checks a folder of wave snapshot files and collects whatever is wrong into one list of problems.
 * The folder's .xml names are sorted by wave, then each file is read, parsed and planned against
 * the template catalog; a file that fails to read or parse goes no further. If a wave count is
 * given, a last pass over the same names reports the gaps in the numbering. Findings about the
 * files therefore come before those about missing waves.
 */
#include "snapshot_check.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <set>

#include "field/block_count.h"
#include "platform/core/files.h"
#include "rules/wave_files.h"

namespace ps::author {
namespace {
// Names compare by their text with runs of digits taken as numbers.
bool WaveOrder(const std::string& a, const std::string& b) {
    // Digit runs are compared as text, so a number of any length cannot overflow. With leading
    // zeros gone, the longer run is the larger number, and runs of equal length compare digit by
    // digit: "2" comes before "10" because it is shorter.
    std::size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (std::isdigit((unsigned char)a[i]) && std::isdigit((unsigned char)b[j])) {
            std::size_t ie = i, je = j;
            while (ie < a.size() && std::isdigit((unsigned char)a[ie]))
                ++ie;
            while (je < b.size() && std::isdigit((unsigned char)b[je]))
                ++je;
            std::string_view na = std::string_view(a).substr(i, ie - i),
                             nb = std::string_view(b).substr(j, je - j);
            while (na.size() > 1 && na.front() == '0')
                na.remove_prefix(1);
            while (nb.size() > 1 && nb.front() == '0')
                nb.remove_prefix(1);
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ie, j = je;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i, ++j;
        }
    }
    // One name has run out here, and the one with less text left sorts first. Names that differ
    // only in leading zeros count as equal.
    return a.size() - i < b.size() - j;
}
}  // namespace

FolderCheck CheckSnapshotFolder(const std::filesystem::path& folder, TemplateCatalog& catalog,
                                std::optional<long long> tableWaves) {
    FolderCheck check;
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".xml" && !entry.is_directory())
            names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end(), WaveOrder);
    for (const std::string& name : names) {
        ++check.files;
        std::string why;
        std::optional<std::string> text = ReadSnapshotFile((folder / name).string(), why);
        if (!text) {
            check.problems.push_back({name, "", why});
            continue;
        }
        SnapshotReadResult read = ReadSnapshotXml(*text, name);
        if (!read.ok()) {
            check.problems.insert(check.problems.end(), read.problems.begin(), read.problems.end());
            continue;
        }
        WavePlan plan;
        std::vector<SnapshotProblem> found =
            PlanWave(read.info, name, TemplateRule::ByTag, true, catalog, plan);
        check.problems.insert(check.problems.end(), found.begin(), found.end());
        bool hasBrick = std::any_of(plan.items.begin(), plan.items.end(), [](const WavePlan::Item& item) {
            return item.prototype->GetComponentInChildren<BlockCount>(true) != nullptr;
        });
        // Asked only of a wave that planned without problems, since a brick may be absent just
        // because its item failed and was already reported.
        if (found.empty() && !hasBrick)
            check.problems.push_back({name, "", "no brick: the wave could never be cleared"});
    }
    if (tableWaves) {
        // Waves the game would ask for and not find, one line per run of missing files: the gaps between
        // the wave numbers present, so that tables of any size are checked at once.
        std::set<long long> present;
        // A number alone is not enough: the name must be spelled exactly as SnapshotFileName
        // writes it, or the wave counts as missing.
        for (const std::string& name : names)
            if (std::optional<int> wave = WaveOfFileName(name); wave && name == SnapshotFileName(*wave))
                present.insert(*wave);
        long long waves = std::min<long long>(*tableWaves, INT_MAX);  // wave numbers are ints
        // A sentinel one past the last wave closes a gap at the end of the range. It needs long
        // long, as the cap can be INT_MAX. With 5 waves and files 1, 2 and 5, the set is 1, 2, 5,
        // 6: at 5, next is 3, so one line covers 3 to 4.
        present.insert(waves + 1);
        long long next = 1;
        for (long long wave : present) {
            // The set is sorted, so what follows lies beyond the tables; such extra files are not
            // reported as problems.
            if (wave > waves + 1) break;
            if (wave > next) {
                std::string first = SnapshotFileName(int(next));
                check.problems.push_back({first, "",
                                          wave - 1 == next ? "missing: the level tables number this wave"
                                                           : "missing, and every wave file up to savefile" +
                                                                 std::to_string(wave - 1) +
                                                                 ".xml: the level tables number them"});
            }
            // The max keeps next at 1 or above if a file is numbered below 1.
            next = std::max(next, wave + 1);
        }
    }
    return check;
}

}  // namespace ps::author
