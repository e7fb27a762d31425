#pragma once
// The Linux side of the machine, seen from a test under Wine: the Unix path of a Windows path,
// and a shell command run to its end (Wine starts Unix programs directly).
#include <string>

std::string UnixPath(const std::string& fWindowsPath);  // empty when Wine does not know it
// Runs the command with /bin/sh; false when it could not start. Wine does not follow a Unix
// process: its handle is signalled at once and no exit code comes back, so callers wait for the
// files the command makes (WaitForFile).
bool RunUnixCommand(const std::string& fCommand);
bool WaitForFile(const std::string& fPath, unsigned fTimeoutMs = 60000);
// A symbolic link at fLink (a Windows path) to fTarget as written (relative to the link's
// folder or absolute Unix): Wine shows one to a folder as a folder that is a reparse point.
bool TestMakeUnixLink(const std::string& fTarget, const std::string& fLink);
