#include "path_lookup.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <vector>

namespace platform {
namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

char FoldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

// The entries of `folder` equal to `name` but for case: the exact name first,
// then the others in byte order, so the choice does not depend on the order
// of the directory.
std::vector<std::string> Candidates(const std::string& folder, const std::string& name) {
  std::vector<std::string> matches;
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (!dir) return matches;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string candidate(entry->d_name);
    if (candidate != name && EqualNoCase(candidate, name)) matches.push_back(candidate);
  }
  ::closedir(dir);
  std::sort(matches.begin(), matches.end());
  if (Exists(folder + name)) matches.insert(matches.begin(), name);
  return matches;
}

// Resolves parts[i..] below `folder` (which ends in '/' or is empty). On a
// case-sensitive disk "bmp/" and "Bmp/" can both exist, so a folder that
// leads nowhere is given up for the next one that matches.
bool ResolveFrom(const std::string& folder, const std::vector<std::string>& parts, size_t i, std::string& out) {
  if (i == parts.size()) {
    out = folder.substr(0, folder.size() - 1);  // without the trailing '/'
    return true;
  }
  const std::string& part = parts[i];
  const bool last = i + 1 == parts.size();
  if (part.empty() || part == "." || part == "..") {
    if (last) {
      out = folder + part;
      return Exists(out);
    }
    return ResolveFrom(folder + part + "/", parts, i + 1, out);
  }
  for (const std::string& name : Candidates(folder, part)) {
    if (last) {
      out = folder + name;
      return true;
    }
    if (ResolveFrom(folder + name + "/", parts, i + 1, out)) return true;
  }
  return false;
}

// The folders that exist, as far as they go, and the rest as written.
std::string ResolvePrefix(const std::string& start, const std::vector<std::string>& parts, size_t i) {
  std::string result = start;
  for (; i < parts.size(); ++i) {
    const bool last = i + 1 == parts.size();
    std::string name = parts[i];
    if (!last && !name.empty() && name != "." && name != "..") {
      const std::vector<std::string> found = Candidates(result, name);
      if (found.empty()) break;
      name = found.front();
    } else if (last) {
      break;
    }
    result += name + "/";
  }
  for (; i < parts.size(); ++i) {
    result += parts[i];
    if (i + 1 < parts.size()) result += '/';
  }
  return result;
}

}  // namespace

std::string ResolvePathNoCase(const std::string& path) {
  std::string normal(path);
  std::replace(normal.begin(), normal.end(), '\\', '/');
  if (normal.empty() || Exists(normal)) return normal;

  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t slash = normal.find('/', start);
    parts.push_back(normal.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }

  std::string root;
  size_t first = 0;
  if (normal[0] == '/') {
    root = "/";
    first = 1;  // parts[0] is the empty name before the root
  }
  std::string resolved;
  if (ResolveFrom(root, parts, first, resolved)) return resolved;
  return ResolvePrefix(root, parts, first);
}

}  // namespace platform
