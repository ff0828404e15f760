// Numbered frame names: the animation sets of every loaded hierarchy find
// their frames by "AnimationFrame %d", so the numbers run on across the run.
#include "media/frame_names.h"

#include "platform/d3drm.h"
#include "platform/user32.h"

int g_animFrameCounter;

void NameFramesRecursively(IDirect3DRMFrame2* frame) {
  IDirect3DRMFrameArray* children = nullptr;
  if (frame->GetChildren(&children) == 0 && children) {
    // The size is asked again after every child.
    for (DWORD i = 0; i < children->GetSize(); ++i) {
      IDirect3DRMFrame* child = nullptr;
      if (children->GetElement(i, &child) != 0 || !child) continue;
      IDirect3DRMFrame2* child2 = nullptr;
      if (child->QueryInterface(IID_IDirect3DRMFrame2, reinterpret_cast<void**>(&child2)) == 0 && child2) {
        NameFramesRecursively(child2);
        child2->Release();
      }
      child->Release();
    }
    children->Release();
  }
  char name[32];
  wsprintfA(name, "AnimationFrame %d", g_animFrameCounter);
  frame->SetName(name);
  g_animFrameCounter += 1;
}

void ResetFrameNames() { g_animFrameCounter = 0; }
