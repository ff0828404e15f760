// Where the title scene stands.
#include "screens/title_state.h"

int g_titleState;
uint32_t g_titleFrameTime;
