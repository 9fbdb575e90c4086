// The program's command line: the document to open and the start-up switches.
//
// A switch is written "-word", or "/word" for the six switch words of the program
// ("offline", "stop", "dialup", "lan", "proxy", "noproxy"); the words are exact and
// case-sensitive. Every other argument names the document, so "/home/jo/a.stk" is a
// document and never a switch. "--help" and "--version" ask for the usage and the
// version text; any other "--word" is an error. After "--" every argument is a
// document path.
//
// This file is plain C++ (no Qt), so its rules are tested without a display.
#pragma once

#include <string>
#include <string_view>
#include <vector>

class CSettings;

class CLedgerwickCommandLineInfo {
public:
    // What the framework does with the document after parsing.
    enum ShellCommand { FileNew, FileOpen };

    // Parses the arguments after the program name (QCoreApplication::arguments()
    // without its first entry, or argv + 1). False when an argument is an unknown
    // "--word" (m_strError says which); the caller then prints the usage and exits 2.
    bool Parse(const std::vector<std::string>& args);
    bool Parse(int argc, const char* const* argv);

    // One argument: `flag` when it began with "/" or "-" (given here without that
    // character), `last` for the last argument. The program's switch words set their
    // flags; anything else goes to ParseStandardParam.
    void ParseParam(std::string_view param, bool flag, bool last);

    // The framework's record.
    ShellCommand m_nShellCommand = FileNew;
    std::string m_strFileName;
    bool m_bShowSplash = true;  // cleared for starts that show no start-up dialogs

    // The program's switches.
    bool m_bStop = false;  // "offline" or "stop"
    bool m_bDialup = false;
    bool m_bLan = false;
    bool m_bNoProxy = false;
    bool m_bProxy = false;

    // Requests the caller answers by printing and exiting with status 0.
    bool m_bHelpRequested = false;
    bool m_bVersionRequested = false;
    // The first argument that could not be understood ("" when none).
    std::string m_strError;

private:
    void ParseStandardParam(std::string_view param, bool flag, bool last);
};

// The usage text printed for "--help" and before the error of an unknown option.
std::string CommandLineUsage(std::string_view programName);
// The line printed for "--version": "Quorvane <version>".
std::string CommandLineVersion(std::string_view versionText);

// Applies the switches to the settings after start-up, so that they override what was
// stored: "dialup" turns dial-up on and wins over "lan", which turns it off; "proxy"
// turns the proxy on when a proxy host is set, otherwise "noproxy" turns it off.
// Returns true when updates are to be stopped for this run ("offline", "stop"),
// which changes no stored setting.
bool ApplyCommandLineSwitches(const CLedgerwickCommandLineInfo& info, CSettings& settings);
