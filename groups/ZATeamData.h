#pragma once

// The group and topic data categories: each wraps one inner "bbs" call of the
// agent endpoint and keeps the whole answer per data id, stated as a Shape of
// core's agent request base (path templates, paged lists, actions).

#include "core/AgentRequestData.h"

using ZATeamData = AgentRequestData;
