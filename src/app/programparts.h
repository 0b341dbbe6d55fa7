#pragma once

class app;

// Builds the program's parts that live outside the application object into
// it: the update check, the web bid service, the package commands and the
// preferences window. runVelk calls it once the application exists, before the
// start-up; the start-up benchmark does the same.
void installProgramParts(app &application);
