#include "platform/pc/host_locale.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace pf {

namespace {

// The character set as the C library spells it in a folder's name:
// letters and digits only, in lower case, "iso" before digits alone.
std::string normalised_codeset(std::string_view set) {
    std::string out;
    bool letters = false;
    for (const char c : set) {
        if (c >= 'A' && c <= 'Z') out += static_cast<char>(c + 32), letters = true;
        else if (c >= 'a' && c <= 'z') out += c, letters = true;
        else if (c >= '0' && c <= '9') out += c;
    }
    return letters ? out : "iso" + out;
}

// The forms of language[_territory][.codeset][@modifier] that may be looked up.
std::vector<std::string> name_forms(std::string_view name) {
    const std::size_t at = name.find('@');
    const std::string_view modifier = at == std::string_view::npos ? "" : name.substr(at);
    const std::string_view rest = name.substr(0, at);
    const std::size_t dot = rest.find('.');
    const std::string_view codeset = dot == std::string_view::npos ? "" : rest.substr(dot + 1);
    const std::string_view place = rest.substr(0, dot);
    const std::size_t under = place.find('_');
    const std::string_view language = place.substr(0, under);
    const std::string_view territory = under == std::string_view::npos ? "" : place.substr(under);
    std::vector<std::string> sets = {""};
    if (!codeset.empty()) sets = {"." + std::string(codeset), "." + normalised_codeset(codeset), ""};
    std::vector<std::string> out;
    for (const std::string_view t : {territory, std::string_view()})
        for (const std::string& s : sets)
            for (const std::string_view m : {modifier, std::string_view()})
                out.push_back(std::string(language) + std::string(t) + s + std::string(m));
    return out;
}

// A file there that is no regular file (a missing one is no harm).
bool holds_other_than_a_file(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode)) return !S_ISREG(st.st_mode);
    // A folder: the file inside is read instead (a folder there fails at once).
    if (::stat((path + "/SYS_LC_CTYPE").c_str(), &st) != 0) return false;
    return !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
}

// Whether `ok` holds for each folder of a colon-separated list (empty
// ones are none).
template <typename Ok>
bool every_folder(std::string_view list, Ok ok) {
    std::size_t from = 0;
    for (;;) {
        const std::size_t colon = list.find(':', from);
        const std::string_view dir = list.substr(from, colon == std::string_view::npos ? colon : colon - from);
        if (!dir.empty() && !ok(std::string(dir))) return false;
        if (colon == std::string_view::npos) return true;
        from = colon + 1;
    }
}

}  // namespace

const char* host_locale_name() {
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* v = std::getenv(var);
        if (v && *v) return v;
    }
    return nullptr;
}

bool locale_loads_without_wait(std::string_view name, std::string_view locpath) {
    if (locpath.empty() || name.empty()) return true;
    const std::vector<std::string> forms = name_forms(name);
    return every_folder(locpath, [&](const std::string& dir) {
        for (const std::string& form : forms)
            if (holds_other_than_a_file(dir + "/" + form + "/LC_CTYPE")) return false;
        return true;
    });
}

bool conversions_load_without_wait(std::string_view gconv_path) {
    return every_folder(gconv_path, [](const std::string& dir) {
        struct stat st {};
        const std::string path = dir + "/gconv-modules";
        return ::stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
    });
}

bool host_locale_loads_without_wait() {
    const char* name = host_locale_name();
    const char* locpath = std::getenv("LOCPATH");
    const char* gconv_path = std::getenv("GCONV_PATH");
    return locale_loads_without_wait(name ? name : "", locpath ? locpath : "") &&
           conversions_load_without_wait(gconv_path ? gconv_path : "");
}

}  // namespace pf
