// Reading the terse output of nmcli ("-t" and "-g"): one record a line, fields
// separated by ":", with "\:" and "\\" standing for a colon and a backslash inside
// a field.
#pragma once

#include <string>
#include <vector>

// One whole value with its escapes removed (a "-g" line of a single field).
std::string UnescapeNmcliValue(const std::string& value);
std::vector<std::string> SplitNmcliTerseLine(const std::string& line);
// Every non-empty line of `output`, split into its fields.
std::vector<std::vector<std::string>> ParseNmcliTerse(const std::string& output);
