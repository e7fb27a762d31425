#pragma once
// Runs the framework's application object inside a test program: CreateApplicationObject with
// the given host (null: stand-alone), for a module of the given name (the name decides the
// plug-in folder: <program folder>\<name>\PlugIns when stand-alone). One at a time.
class COS_ZFKMain;
class IOS_Application;

COS_ZFKMain* TestStartModule(IOS_Application* fHost, const char* fModuleName);
void TestStopModule();  // shuts the application object down and deletes it
