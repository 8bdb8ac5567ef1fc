/*
 * Builds a throwaway installation and user home in two temporary folders and starts the program
 * against them. The constructor copies the installed program and creates the packages folder with
 * the sample Community packages. It then writes parameters.xml, naming that folder as both
 * simulator install paths plus any extra parameter elements. Every start goes through
 * environmentWith, which points the XDG folders, site address and leak options at this setup.
 * belongTo must run before startProgram for the stored user to be passed on; startProgramWithSudo
 * first copies the settings into a separate root home.
 */
#include "user_computer.h"

#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "support/leak_options.h"
#include "support/sample_data.h"

namespace cvl::test {

namespace fs = std::filesystem;

UserComputer::UserComputer(const std::string& moreSettings) {
  fs::copy(CORVALEN_INSTALLED_DIR, program_.path(), fs::copy_options::recursive);
  fs::create_directories(installPath());
  fs::copy(sampleDataFolder() / "aipackage" / "Community", installPath() / "Community", fs::copy_options::recursive);
  fs::create_directories(users_.path() / "runtime");
  fs::create_directories(settingsFolder());
  const auto installPathText = installPath().string();
  // moreSettings is inserted as raw XML inside the parameters element, so it must consist of whole
  // parameter elements.
  writeFile(settingsFolder() / "parameters.xml", "<root><parameters><parameter name=\"MSFS_INSTALL_PATH\" value=\"" +
                                                     installPathText +
                                                     "\"/><parameter name=\"MSFS_2024_INSTALL_PATH\" value=\"" +
                                                     installPathText + "\"/>" + moreSettings + "</parameters></root>");
}

std::map<std::string, std::string> UserComputer::environmentWith(const std::map<std::string, std::string>& more) const {
  std::map<std::string, std::string> variables{
      {"CORVALEN_UI", "headless"},
      {"XDG_CONFIG_HOME", (users_.path() / "config").string()},
      {"XDG_DATA_HOME", (users_.path() / "data").string()},
      {"XDG_RUNTIME_DIR", (users_.path() / "runtime").string()},
      {"CORVALEN_SITE_URL", std::string{"file://"} + CORVALEN_SAMPLE_SITE_DIR + "/"},
      {"LSAN_OPTIONS", windowLeakOptions()}};
  // Entries in more replace defaults of the same name; this is how startProgramWithSudo swaps in
  // the three XDG folders of root's home.
  for (const auto& [name, value] : more) {
    variables[name] = value;
  }
  return variables;
}

ProgramProcess UserComputer::startProgram(const std::vector<std::string>& arguments,
                                          const std::map<std::string, std::string>& environment) const {
  return ProgramProcess{program_.path(), arguments, environmentWith(environment), user_};
}

void UserComputer::belongTo(const SystemUser& user) {
  const auto giveToUser = [&user](const fs::path& path) {
    // lchown changes a symbolic link itself rather than its target. Any failure throws with errno.
    if (::lchown(path.c_str(), user.uid, user.gid) != 0) {
      throw fs::filesystem_error("lchown", path, std::error_code{errno, std::generic_category()});
    }
  };
  // Each top folder is changed too, because the recursive iterator yields only its contents.
  for (const auto& folder : {program_.path(), users_.path()}) {
    giveToUser(folder);
    for (const auto& entry : fs::recursive_directory_iterator{folder}) {
      giveToUser(entry.path());
    }
  }
  // The user is stored only after every path was reassigned, so a throw leaves the stored user
  // unchanged.
  user_ = user;
}

ProgramProcess UserComputer::startProgramWithSudo(const std::vector<std::string>& arguments) const {
  const auto rootsHome = users_.path() / "root";
  fs::create_directories(rootsHome / "config" / "Corvalen");
  fs::create_directories(rootsHome / "runtime");
  fs::copy_file(settingsFolder() / "parameters.xml", rootsHome / "config" / "Corvalen" / "parameters.xml",
                fs::copy_options::overwrite_existing);
  // The stored user_ is not passed here, unlike in startProgram.
  return ProgramProcess{program_.path(), arguments,
                        environmentWith({{"XDG_CONFIG_HOME", (rootsHome / "config").string()},
                                         {"XDG_DATA_HOME", (rootsHome / "data").string()},
                                         {"XDG_RUNTIME_DIR", (rootsHome / "runtime").string()}})};
}

void UserComputer::installTrafficService() const {
  const auto folder = users_.path() / "config" / "InsideSystems";
  fs::create_directories(folder);
  // An empty file is enough: only its presence is what marks the service as installed.
  writeFile(folder / "RealTraffic.jar", "");
}

void UserComputer::keepEarlierScan() const {
  fs::create_directories(programFile("output"));
  writeFile(programFile("output") / "LiveriesScanned.xml",
            "<root><liveries><liv airl=\"DLH\" type=\"A320\" title=\"Sample Airbus A320 Lufthansa\"/></liveries>"
            "</root>");
}

std::string UserComputer::log() const {
  const auto file = programFile("Log.txt");
  // Before the program has written its log, an empty string is returned.
  return fs::exists(file) ? readFile(file) : "";
}

bool UserComputer::logShows(std::string_view text, std::chrono::seconds limit) const {
  // The whole log is read again at each check made by waitUntil.
  return waitUntil([&] { return log().find(text) != std::string::npos; }, limit);
}

}  // namespace cvl::test
