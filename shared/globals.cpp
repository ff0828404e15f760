// Storage of the game's shared globals: zero at program start unless noted.
// The function tables and the constant data tables are defined by the code
// that owns them.
#include "shared/battle_images.h"
#include "shared/battle_state.h"
#include "shared/effects.h"
#include "shared/enemies.h"
#include "shared/graphics_slots.h"
#include "shared/input_state.h"
#include "shared/options.h"
#include "shared/pictures.h"
#include "shared/player.h"
#include "shared/scene.h"
#include "shared/sounds.h"
#include "shared/stages.h"
#include "shared/textures.h"
#include "shared/title_shine.h"

// scene.h
int g_sceneIndex;

// input.h
InputState g_input;

// graphics_slots.h
HWND g_hwnd;
// Static storage starts these interface pointers at null, which ReleaseSlot treats as an empty
// slot, so one that was never created is skipped.
IDirectDraw* g_ddraw;
IDirectDrawSurface* g_primarySurface;
IDirectDrawSurface* g_backBuffer;
IDirectDrawSurface* g_zBuffer;
IDirect3D2* g_d3d;
IDirect3DDevice2* g_d3dDevice;
IDirect3DRM2* g_d3drm;
IDirect3DRMDevice2* g_rmDevice;
IDirect3DRMFrame* g_sceneFrame;
IDirect3DRMFrame* g_worldFrame;
IDirect3DRMFrame* g_playerFrame;
IDirect3DRMFrame* g_mapFrame;
IDirect3DRMFrame* g_lookTarget;
IDirect3DRMFrame* g_cameraRig;
IDirect3DRMFrame* g_cameraFrame;
IDirect3DRMFrame* g_lightFrame;
IDirect3DRMViewport* g_viewport;
IDirect3DRMLight* g_ambientLight;
IDirect3DRMLight* g_directionalLight;
IDirect3DRMMeshBuilder* g_mapMesh;
// Starts all zero: found 0 means hardwareGuid holds nothing usable, and the default depth of 16
// has to be written at run time.
DeviceChoice g_deviceChoice;
PixelFormat16 g_pixelFormat;
// Needs its own initializer because a bad channel clears it; zero storage would mark every format
// invalid.
int g_pixelFormatValid = 1;

// pictures.h
PictureSlot g_pictureSlots[15];

// title_shine.h
int g_shineX[400];
// Index i here and in g_shineX is the same sparkle, so both arrays must keep the same length.
int g_shineY[400];
float g_introBlend;

// battle_images.h
BattleImage g_battleImages[15];

// textures.h
TextureSlot g_effectTextures[21];

// sounds.h
IDirectSound* g_directSound;
IDirectSoundBuffer* g_primarySoundBuffer;
IDirectSoundBuffer* g_soundBuffers[25];

// effects.h
EffectRecord g_effects[40];

// enemies.h
EnemySlot g_enemySlots[3];

// player.h
int g_commandQueue[5];
// The value is the hold level plus 0 for A, 3 for B or 6 for both: B held to level 2 gives 3 + 2 =
// 5, CHARGE_B2.
int g_chargeCommand;
int g_holdTicksA;
int g_holdTicksB;
int g_playerMaxHp;
// Zero counts as beaten, so LoadPlayer has to fill it before a fade-out ends.
int g_playerHp;
int g_playerAttack;
int g_playerDefence;
float g_playerSpeed;
int g_spellStock;
int g_spellKind;
int g_playerState;
float g_playerAnimTime;
int g_playerGuardTicks;
IDirect3DRMFrame* g_playerModelFrame;
IDirect3DRMAnimationSet* g_playerAnimSet;
IDirect3DRMFrame* g_rightHandFrame;
IDirect3DRMFrame* g_leftHandFrame;
IDirect3DRMFrame* g_rightSwordTip;
IDirect3DRMFrame* g_leftSwordTip;
IDirect3DRMFrame* g_rightTrailFrames[10];
IDirect3DRMFrame* g_leftTrailFrames[10];
IDirect3DRMMeshBuilder* g_rightTrailMeshes[10];
IDirect3DRMMeshBuilder* g_leftTrailMeshes[10];
// Entry i belongs with frame i and mesh i of the same blade.
int g_rightTrailInUse[10];
int g_leftTrailInUse[10];
IDirect3DRMFrame* g_twoPlayerMarkerFrame;
IDirect3DRMMeshBuilder* g_twoPlayerMarkerMesh;
int g_playerLoaded;

// stages.h
int g_stageIndex;
int g_stageClear;
IDirect3DRMFrame* g_minimapFrame;
IDirect3DRMMeshBuilder* g_minimapMesh;
IDirect3DRMMeshBuilder2* g_cameraGroundMesh;
IDirect3DRMFrame* g_exitArrowFrames[3];
IDirect3DRMMeshBuilder* g_exitArrowMeshes[3];

// options.h
int g_twoPlayer;
// Zero is a real enemy slot, not "none"; g_twoPlayer tells whether this value applies.
int g_p2EnemySlot;
int g_practiceMode;
int g_demoIndex;
int g_difficulty;
int g_effectDetail;
int g_nearestTextures;
int g_soundOff;
int g_soundUnavailable;
uint32_t g_bestTime;

// battle_state.h
double g_tickClock;
int g_fadeState;
float g_cameraDistance;
int g_hitImpact;
int g_attackConnected;
int g_comboHits;
int g_comboDamage;
int g_bestComboHits;
int g_bestComboDamage;
int g_playerHitStop;
int g_hudEnemy;
uint32_t g_playStartTime;
// Unsigned, so now minus start survives the timer's wrap: 0x100 - 0xFFFFFF00 gives 0x200, or 512
// ms.
uint32_t g_playNowTime;
