#pragma once

#include "app/app.h"

// Connects the Support menu's Check for Updates to the update check window.
void installUpdateCheck(app::Neighbours &neighbours);
