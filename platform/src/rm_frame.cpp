// Frames: the scene tree, its references, and transforms relative to any frame.
#include <cmath>
#include <algorithm>

#include "com_object.h"
#include "rm_internal.h"

namespace platform {
namespace rm {

namespace {

// A snapshot of a frame list. It copies the pointers and holds one reference on each frame, so
// later changes to the tree neither alter the array nor leave it with dead frames.
class FrameArray final : public ComObject<IDirect3DRMFrameArray> {
 public:
  explicit FrameArray(const std::vector<Frame*>& frames) : frames_(frames) {
    for (Frame* f : frames_) f->AddRef();
  }
  HRESULT QueryInterface(REFIID iid, void** out) override {
    return AnswerQuery(iid, out, {&IID_IDirect3DRMFrameArray});
  }
  DWORD GetSize() override { return static_cast<DWORD>(frames_.size()); }
  HRESULT GetElement(DWORD index, IDirect3DRMFrame** frame) override {
    if (!frame) return D3DRMERR_BADVALUE;
    *frame = nullptr;
    // The result was already cleared, so an index past the end leaves the caller with null. On
    // success the caller owns the added reference.
    if (index >= frames_.size()) return D3DRMERR_BADVALUE;
    frames_[index]->AddRef();
    *frame = frames_[index];
    return S_OK;
  }

 private:
  ~FrameArray() override {
    for (Frame* f : frames_) f->Release();
  }
  std::vector<Frame*> frames_;
};

constexpr double kTiny = 1e-12;

bool Finite3(float a, float b, float c) { return std::isfinite(a) && std::isfinite(b) && std::isfinite(c); }

double Length(const double v[3]) { return std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]); }

void Cross(const double a[3], const double b[3], double out[3]) {
  out[0] = a[1] * b[2] - a[2] * b[1];
  out[1] = a[2] * b[0] - a[0] * b[2];
  out[2] = a[0] * b[1] - a[1] * b[0];
}

// The squares are summed in double: a component of 1e30 would overflow a float when squared.
float RowLength(const float r[3]) {
  return static_cast<float>(std::sqrt(double(r[0]) * r[0] + double(r[1]) * r[1] + double(r[2]) * r[2]));
}

// Rotation of angle radians about a unit axis, for row vectors: with the axis
// +y, a positive angle turns +z toward +x.
void AxisRotation(const float axis[3], double angle, double m[3][3]) {
  // The axis must have unit length, otherwise the matrix would scale and skew as well as turn.
  const double x = axis[0], y = axis[1], z = axis[2];
  const double c = std::cos(angle), s = std::sin(angle), t = 1 - c;
  m[0][0] = c + t * x * x, m[0][1] = t * x * y + s * z, m[0][2] = t * x * z - s * y;
  m[1][0] = t * x * y - s * z, m[1][1] = c + t * y * y, m[1][2] = t * y * z + s * x;
  m[2][0] = t * x * z + s * y, m[2][1] = t * y * z - s * x, m[2][2] = c + t * z * z;
}

// Gram-Schmidt on the rows, keeping each row's length (its scale).
void Reorthonormalise(float rot[3][3]) {
  const float len[3] = {RowLength(rot[0]), RowLength(rot[1]), RowLength(rot[2])};
  // A row of zero length has no direction to restore, so the matrix is left as it is. The same
  // goes for parallel y and z rows further down.
  if (len[0] == 0 || len[1] == 0 || len[2] == 0) return;
  double z[3] = {rot[2][0] / len[2], rot[2][1] / len[2], rot[2][2] / len[2]};
  double y[3] = {rot[1][0] / len[1], rot[1][1] / len[1], rot[1][2] / len[1]};
  double x[3];
  // Row z keeps its direction, x is rebuilt at right angles to y and z, and then y is rebuilt from
  // those two.
  Cross(y, z, x);
  const double lx = Length(x);
  if (lx < kTiny) return;
  for (double& v : x) v /= lx;
  Cross(z, x, y);
  for (int j = 0; j < 3; ++j) {
    rot[0][j] = static_cast<float>(x[j] * len[0]);
    rot[1][j] = static_cast<float>(y[j] * len[1]);
    rot[2][j] = static_cast<float>(z[j] * len[2]);
  }
}

// This frame's coordinates to ancestor's (ancestor excluded; null: the root's).
Affine UpTo(const Frame* f, const Frame* ancestor) {
  // With row vectors each further parent is composed on the right. A null f, or f equal to
  // ancestor, gives the identity.
  Affine m;
  for (; f && f != ancestor; f = f->Parent()) m = Compose(m, f->Local());
  return m;
}

}  // namespace

// Null comes back both for a null pointer and for a foreign object. Callers with an optional
// reference therefore test the interface pointer too, to tell "not given" from "not usable".
Frame* AsFrame(IDirect3DRMFrame* frame) { return frame ? dynamic_cast<Frame*>(frame) : nullptr; }

// Goes up from `from` to the common ancestor, then down to `to` by the inverse of its upward path.
// With siblings at x = 10 and x = 4, the result moves points by 10 - 4 = 6. Here a null frame
// stands for the world.
bool Relative(const Frame* from, const Frame* to, Affine* out) {
  if (from == to) {
    *out = Affine();
    return true;
  }
  // The lowest common ancestor; frames of different trees meet in the world.
  const Frame* common = nullptr;
  // The outer loop climbs from `from`, so the first ancestor also found above `to` is the lowest.
  // Stopping there keeps transforms shared by both paths out of the arithmetic, and a singular one
  // among them does no harm.
  if (from && to) {
    for (const Frame* a = from; a && !common; a = a->Parent())
      for (const Frame* b = to; b; b = b->Parent())
        if (a == b) {
          common = a;
          break;
        }
  }
  const Affine fromUp = UpTo(from, common);
  const Affine toUp = UpTo(to, common);
  Affine toDown;
  // Only the path of `to` is inverted, so a flattened `from` still maps. On failure *out is not
  // written.
  if (!Invert(toUp, &toDown)) return false;
  *out = Compose(fromUp, toDown);
  return true;
}

Frame::~Frame() {
  for (Frame* c : children_) {
    // An orphan keeps its place in the world.
    c->local_ = Compose(c->local_, World());
    // The parent link is weak. It must be cleared before the release, because a child that others
    // still hold would otherwise point to a destroyed frame.
    c->parent_ = nullptr;
    c->Release();
  }
  for (IDirect3DRMVisual* v : visuals_) v->Release();
  for (IDirect3DRMLight* l : lights_) l->Release();
}

bool Frame::Answers(REFIID iid) const {
  return iid == IID_IDirect3DRMFrame || iid == IID_IDirect3DRMFrame2 || iid == IID_IDirect3DRMVisual;
}

Frame* Frame::Root() {
  Frame* f = this;
  while (f->parent_) f = f->parent_;
  return f;
}

Affine Frame::World() const { return UpTo(this, nullptr); }

// Makes no checks of its own: the child must have no parent and must not be an ancestor of this
// frame. AddChild sees to both before it calls this.
void Frame::Attach(Frame* child) {
  child->AddRef();
  child->parent_ = this;
  children_.push_back(child);
}

// Moves a frame under this one without moving it in the world. A child at world x = 10 put under
// an unrotated, unscaled frame at x = 4 gets local x = 6.
HRESULT Frame::AddChild(IDirect3DRMFrame* childInterface) {
  Frame* child = AsFrame(childInterface);
  if (!child) return D3DRMERR_BADOBJECT;
  if (child->parent_ == this) return S_OK;
  // The walk starts at this frame itself, so adding a frame to itself is refused as well.
  for (Frame* a = this; a; a = a->parent_)
    if (a == child) return D3DRMERR_BADVALUE;  // would make a loop
  // Taken while the old parent links still stand. If this frame's transform cannot be inverted,
  // the child keeps its old local numbers and its place in the world may change.
  Affine local;
  if (!Relative(child, this, &local)) local = child->local_;
  // The old parent may hold the last reference, and DeleteChild gives that one up. The extra
  // reference keeps the child alive until Attach has taken its own.
  child->AddRef();  // across the hand-over
  if (child->parent_) child->parent_->DeleteChild(child);
  // Replaces the world transform that DeleteChild has just stored as the child's local one.
  child->local_ = local;
  Attach(child);
  child->Release();
  return S_OK;
}

HRESULT Frame::DeleteChild(IDirect3DRMFrame* childInterface) {
  Frame* child = AsFrame(childInterface);
  if (!child) return D3DRMERR_BADOBJECT;
  auto it = std::find(children_.begin(), children_.end(), child);
  if (it == children_.end()) return D3DRMERR_NOTFOUND;
  children_.erase(it);
  // World() follows parent_, so it has to run before the link is cleared.
  child->local_ = child->World();  // it becomes a root where it stood
  child->parent_ = nullptr;
  // This comes last, since it may destroy the child.
  child->Release();
  return S_OK;
}

HRESULT Frame::GetChildren(IDirect3DRMFrameArray** children) {
  if (!children) return D3DRMERR_BADVALUE;
  *children = new FrameArray(children_);
  return S_OK;
}

// A root has no parent: it yields null with S_OK. Otherwise the caller owns a reference to the
// result.
HRESULT Frame::GetParent(IDirect3DRMFrame** parent) {
  if (!parent) return D3DRMERR_BADVALUE;
  *parent = parent_;
  if (parent_) parent_->AddRef();
  return S_OK;
}

HRESULT Frame::GetScene(IDirect3DRMFrame** scene) {
  if (!scene) return D3DRMERR_BADVALUE;
  Frame* root = Root();
  root->AddRef();
  *scene = root;
  return S_OK;
}

// The kind comes from the object's real class. A null pointer fails each cast and gives Other.
VisualKind KindOf(IDirect3DRMVisual* visual) {
  if (dynamic_cast<MeshBuilder*>(visual)) return VisualKind::MeshBuilder;
  if (dynamic_cast<UserVisual*>(visual)) return VisualKind::UserVisual;
  if (dynamic_cast<Frame*>(visual)) return VisualKind::Frame;
  return VisualKind::Other;
}
MeshBuilder* AsMeshBuilder(IDirect3DRMVisual* visual) { return dynamic_cast<MeshBuilder*>(visual); }
UserVisual* AsUserVisual(IDirect3DRMVisual* visual) { return dynamic_cast<UserVisual*>(visual); }
Light* AsLight(IDirect3DRMLight* light) { return dynamic_cast<Light*>(light); }

// Only objects built on ObjectCore are accepted; another frame qualifies, this one does not.
// Adding a visual twice succeeds without a second entry or reference, so a single DeleteVisual
// undoes it.
HRESULT Frame::AddVisual(IDirect3DRMVisual* visual) {
  if (!visual || !dynamic_cast<ObjectCore*>(visual)) return D3DRMERR_BADOBJECT;
  if (visual == static_cast<IDirect3DRMVisual*>(this)) return D3DRMERR_BADVALUE;
  if (std::find(visuals_.begin(), visuals_.end(), visual) != visuals_.end()) return S_OK;
  visual->AddRef();
  visuals_.push_back(visual);
  return S_OK;
}

HRESULT Frame::DeleteVisual(IDirect3DRMVisual* visual) {
  if (!visual) return D3DRMERR_BADOBJECT;
  auto it = std::find(visuals_.begin(), visuals_.end(), visual);
  if (it == visuals_.end()) return D3DRMERR_NOTFOUND;
  // The entry goes before the release, so a destroy callback run by the last Release no longer
  // finds the visual in this list.
  visuals_.erase(it);
  visual->Release();
  return S_OK;
}

// Follows the rules of AddVisual: one entry and one reference per light, and a repeated add
// succeeds.
HRESULT Frame::AddLight(IDirect3DRMLight* light) {
  if (!light || !AsLight(light)) return D3DRMERR_BADOBJECT;
  if (std::find(lights_.begin(), lights_.end(), light) != lights_.end()) return S_OK;
  light->AddRef();
  lights_.push_back(light);
  return S_OK;
}

HRESULT Frame::DeleteLight(IDirect3DRMLight* light) {
  if (!light) return D3DRMERR_BADOBJECT;
  auto it = std::find(lights_.begin(), lights_.end(), light);
  if (it == lights_.end()) return D3DRMERR_NOTFOUND;
  lights_.erase(it);
  light->Release();
  return S_OK;
}

// The colour is stored on this very frame. It is not passed up to the scene root.
HRESULT Frame::SetSceneBackground(D3DCOLOR color) {
  background_ = color;
  return S_OK;
}

HRESULT Frame::SetSceneBackgroundRGB(D3DVALUE r, D3DVALUE g, D3DVALUE b) {
  background_ = ColorFromRGBA(r, g, b, 1);
  return S_OK;
}

D3DCOLOR Frame::GetSceneBackground() { return background_; }

// --- Transforms --------------------------------------------------------------------
// A null reference means the parent: the frame's local coordinates' container.

HRESULT Frame::SetPosition(IDirect3DRMFrame* refInterface, D3DVALUE x, D3DVALUE y, D3DVALUE z) {
  if (!Finite3(x, y, z)) return D3DRMERR_BADVALUE;
  const Frame* ref = refInterface ? AsFrame(refInterface) : parent_;
  if (refInterface && !ref) return D3DRMERR_BADOBJECT;
  D3DVECTOR p{x, y, z};
  // When the reference is the parent, the point is already in local terms. This includes a root
  // with no reference given, where both are null. Otherwise the point is mapped into the parent's
  // coordinates: for an unrotated, unscaled frame at (5, 0, 0), the point (0, 0, 1) relative to
  // itself gives (5, 0, 1).
  if (ref != parent_) {
    // The reference may be this frame itself: take its transform as it is now.
    Affine m;
    if (!Relative(ref, parent_, &m)) return D3DRMERR_BADVALUE;
    p = TransformPoint(m, p);
    // Finite input can still overflow in the mapping; the check keeps infinities and NaN out of
    // local_.
    if (!Finite3(p.x, p.y, p.z)) return D3DRMERR_BADVALUE;
  }
  local_.pos[0] = p.x, local_.pos[1] = p.y, local_.pos[2] = p.z;
  return S_OK;
}

HRESULT Frame::GetPosition(IDirect3DRMFrame* refInterface, D3DVECTOR* position) {
  if (!position) return D3DRMERR_BADVALUE;
  const Frame* ref = refInterface ? AsFrame(refInterface) : parent_;
  if (refInterface && !ref) return D3DRMERR_BADOBJECT;
  const D3DVECTOR origin{local_.pos[0], local_.pos[1], local_.pos[2]};
  if (ref == parent_) {
    *position = origin;
    return S_OK;
  }
  // The stored position is in the parent's coordinates, so the mapping starts from the parent and
  // not from this frame.
  Affine m;
  if (!Relative(parent_, ref, &m)) return D3DRMERR_BADVALUE;
  *position = TransformPoint(m, origin);
  return S_OK;
}

// Builds three axes at right angles from a direction and a rough up, which need not be
// perpendicular to it. Direction (1, 0, 0) with up (0, 1, 0) gives rows x = (0, 0, -1), y = (0, 1,
// 0), z = (1, 0, 0). Every check comes before the first write, so a refused call leaves the frame
// unchanged.
HRESULT Frame::SetOrientation(IDirect3DRMFrame* refInterface, D3DVALUE dx, D3DVALUE dy, D3DVALUE dz,
                              D3DVALUE ux, D3DVALUE uy, D3DVALUE uz) {
  if (!Finite3(dx, dy, dz) || !Finite3(ux, uy, uz)) return D3DRMERR_BADVALUE;
  const Frame* ref = refInterface ? AsFrame(refInterface) : parent_;
  if (refInterface && !ref) return D3DRMERR_BADOBJECT;
  D3DVECTOR d{dx, dy, dz}, u{ux, uy, uz};
  if (ref != parent_) {
    Affine m;
    if (!Relative(ref, parent_, &m)) return D3DRMERR_BADVALUE;
    d = TransformVector(m, d);
    u = TransformVector(m, u);
  }
  double z[3] = {d.x, d.y, d.z};
  double up[3] = {u.x, u.y, u.z};
  const double lz = Length(z);
  // Written as !(lz > kTiny) so that a NaN length is refused too.
  if (!(lz > kTiny) || !std::isfinite(lz)) return D3DRMERR_BADVALUE;
  for (double& v : z) v /= lz;
  double x[3];
  Cross(up, z, x);
  const double lx = Length(x);
  // Up along the direction (or zero) leaves the sideways axis undefined.
  if (!(lx > kTiny * std::fmax(1.0, Length(up))) || !std::isfinite(lx)) return D3DRMERR_BADVALUE;
  for (double& v : x) v /= lx;
  double y[3];
  // Up is rebuilt from the other two axes, which removes any lean it had along the direction.
  Cross(z, x, y);
  // The frame's scale on each axis is kept.
  const float len[3] = {RowLength(local_.rot[0]), RowLength(local_.rot[1]), RowLength(local_.rot[2])};
  for (int j = 0; j < 3; ++j) {
    local_.rot[0][j] = static_cast<float>(x[j] * len[0]);
    local_.rot[1][j] = static_cast<float>(y[j] * len[1]);
    local_.rot[2][j] = static_cast<float>(z[j] * len[2]);
  }
  return S_OK;
}

HRESULT Frame::GetOrientation(IDirect3DRMFrame* refInterface, D3DVECTOR* dir, D3DVECTOR* up) {
  if (!dir || !up) return D3DRMERR_BADVALUE;
  const Frame* ref = refInterface ? AsFrame(refInterface) : parent_;
  if (refInterface && !ref) return D3DRMERR_BADOBJECT;
  Affine m;
  if (!Relative(this, ref, &m)) return D3DRMERR_BADVALUE;
  // Row 2 of the relative matrix is the direction and row 1 is up. Dividing by the row's length
  // takes out the scale; a zero or non-finite row is returned as it stands, to avoid a meaningless
  // division.
  auto unit = [](const float r[3]) -> D3DVECTOR {
    const float l = RowLength(r);
    if (l == 0 || !std::isfinite(l)) return {r[0], r[1], r[2]};
    return {r[0] / l, r[1] / l, r[2] / l};
  };
  *dir = unit(m.rot[2]);
  *up = unit(m.rot[1]);
  return S_OK;
}

// Only records a spin; the frame turns when Move runs. The axis is converted once to the parent's
// axes, so later changes to the reference do not affect it. A theta of 0.1 followed by Move(2)
// turns the frame by 0.2 radians.
HRESULT Frame::SetRotation(IDirect3DRMFrame* refInterface, D3DVALUE x, D3DVALUE y, D3DVALUE z, D3DVALUE theta) {
  if (!Finite3(x, y, z) || !std::isfinite(theta)) return D3DRMERR_BADVALUE;
  const Frame* ref = refInterface ? AsFrame(refInterface) : parent_;
  if (refInterface && !ref) return D3DRMERR_BADOBJECT;
  D3DVECTOR a{x, y, z};
  if (ref != parent_) {
    Affine m;
    if (!Relative(ref, parent_, &m)) return D3DRMERR_BADVALUE;
    a = TransformVector(m, a);
  }
  const double v[3] = {a.x, a.y, a.z};
  const double l = Length(v);
  if (!(l > kTiny) || !std::isfinite(l)) {
    // The old spin stops even when the call is then refused for a nonzero theta.
    spinRate_ = 0;  // no axis, no turn
    return theta == 0 ? S_OK : D3DRMERR_BADVALUE;
  }
  spinAxis_[0] = static_cast<float>(v[0] / l);
  spinAxis_[1] = static_cast<float>(v[1] / l);
  spinAxis_[2] = static_cast<float>(v[2] / l);
  spinRate_ = theta;
  return S_OK;
}

// Multiplying by the turn on the right rotates about an axis in the parent's space. The position
// is left alone, so the frame turns in place.
void Frame::MoveTree(float delta) {
  if (spinRate_ != 0) {
    double r[3][3];
    AxisRotation(spinAxis_, double(spinRate_) * delta, r);
    float out[3][3];
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 3; ++j)
        out[i][j] = static_cast<float>(local_.rot[i][0] * r[0][j] + local_.rot[i][1] * r[1][j] +
                                       local_.rot[i][2] * r[2][j]);
    // Rounding errors would add up over many small turns and slowly skew the axes, so they are
    // squared up after each step.
    Reorthonormalise(out);
    std::copy(&out[0][0], &out[0][0] + 9, &local_.rot[0][0]);
  }
  // Children are advanced even when this frame has no spin, as they may have their own.
  for (Frame* c : children_) c->MoveTree(delta);
}

// The step is checked once here for the whole tree, before any frame has turned. A negative delta
// turns backwards.
HRESULT Frame::Move(D3DVALUE delta) {
  if (!std::isfinite(delta)) return D3DRMERR_BADVALUE;
  MoveTree(delta);
  return S_OK;
}

HRESULT Frame::AddScale(D3DRMCOMBINETYPE combine, D3DVALUE sx, D3DVALUE sy, D3DVALUE sz) {
  if (!Finite3(sx, sy, sz)) return D3DRMERR_BADVALUE;
  const float s[3] = {sx, sy, sz};
  switch (combine) {
    case D3DRMCOMBINE_REPLACE:
      // Replacing drops the rotation and the position too, not just the old scale.
      local_ = Affine();
      for (int i = 0; i < 3; ++i) local_.rot[i][i] = s[i];
      return S_OK;
    case D3DRMCOMBINE_BEFORE:  // scale in the frame's own axes
      // Scaling rows leaves the position alone, while the AFTER case scales columns and position.
      // With sx = 2, a frame at x = 10 stays at 10 here and moves to 20 there.
      for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) local_.rot[i][j] *= s[i];
      return S_OK;
    case D3DRMCOMBINE_AFTER:  // scale in the parent's axes
      for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) local_.rot[i][j] *= s[j];
        local_.pos[j] *= s[j];
      }
      return S_OK;
  }
  return D3DRMERR_BADVALUE;
}

HRESULT Frame::Transform(D3DVECTOR* dst, D3DVECTOR* src) {
  if (!dst || !src) return D3DRMERR_BADVALUE;
  *dst = TransformPoint(World(), *src);
  return S_OK;
}

// Finds both positions in the reference's coordinates and hands their difference to
// SetOrientation. A target at the same place, or straight along the reference's y axis, gives no
// usable direction and is refused there.
HRESULT Frame::LookAt(IDirect3DRMFrame* targetInterface, IDirect3DRMFrame* refInterface,
                      D3DRMFRAMECONSTRAINT constraint) {
  Frame* target = AsFrame(targetInterface);
  if (!target) return D3DRMERR_BADOBJECT;
  const Frame* ref = refInterface ? AsFrame(refInterface) : parent_;
  if (refInterface && !ref) return D3DRMERR_BADOBJECT;
  D3DVECTOR from, to;
  Affine m;
  if (!Relative(parent_, ref, &m)) return D3DRMERR_BADVALUE;
  // The frame's own position is stored in parent coordinates, hence the mapping from parent_. The
  // target's origin maps to the bare translation of its matrix.
  from = TransformPoint(m, {local_.pos[0], local_.pos[1], local_.pos[2]});
  if (!Relative(target, ref, &m)) return D3DRMERR_BADVALUE;
  to = {m.pos[0], m.pos[1], m.pos[2]};
  // Every constraint keeps the reference's up: the turn has no roll.
  (void)constraint;
  // A null ref here means that this frame is a root, and SetOrientation reads null the same way.
  return SetOrientation(const_cast<Frame*>(ref), to.x - from.x, to.y - from.y, to.z - from.z, 0, 1, 0);
}

// Uses its own stack instead of recursion, so a deep tree cannot exhaust the call stack. The stack
// holds plain pointers without references: visit must not destroy frames that are still waiting.
void WalkFrames(IDirect3DRMFrame* rootInterface, const std::function<void(const FrameVisit&)>& visit) {
  Frame* root = AsFrame(rootInterface);
  if (!root) return;
  struct Item {
    Frame* frame;
    Affine world;
    int depth;
  };
  std::vector<Item> stack{{root, root->World(), 0}};
  while (!stack.empty()) {
    Item it = stack.back();
    stack.pop_back();
    // The first item carries its own finished world matrix, later ones carry their parent's. A
    // walk begun below the scene root therefore still reports scene coordinates.
    const Affine world = it.depth == 0 ? it.world : Compose(it.frame->Local(), it.world);
    visit({it.frame, world.ToMatrix(), it.depth});
    // Read after the visit, so children that visit adds to this frame are walked too.
    const auto& kids = it.frame->Children();
    // Pushed in reverse because the last one pushed is popped first: for children A, B the stack
    // receives B, then A, and A is visited first.
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) stack.push_back({*k, world, it.depth + 1});
  }
}

}  // namespace rm
}  // namespace platform
