// SPDX-License-Identifier: GPL-3.0-or-later
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"
#include "engine/core/Contact.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsRecords.h"

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

namespace engine {

namespace {

bool finite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

bool finite(const glm::quat& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

btTransform makeTransform(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

// What the pair filter needs to know about one Bullet collision object.
struct ProxyInfo {
    int layer = 0;
    const BodyRecord* owner = nullptr;
    const Object* object = nullptr;
    bool dynamic = false;
    bool movable = false;
    bool trigger = false;
    bool usable = false;
};

// An object of neither kind, or a body without solids, comes back with usable false, and the
// filter refuses it. For a collider's own object, movable means that it rides on a body, and
// dynamic that this body is not kinematic.
ProxyInfo proxyInfo(const btCollisionObject* o) {
    ProxyInfo info;
    if (o->getUserIndex() == kBodyProxy) {
        const auto* b = static_cast<const BodyRecord*>(o->getUserPointer());
        info.layer = b->body->object().layer();
        info.owner = b;
        info.object = &b->body->object();
        info.dynamic = !b->body->isKinematic();
        info.movable = true;
        info.usable = !b->solids.empty();
    } else if (o->getUserIndex() == kColliderProxy) {
        const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
        info.layer = c->collider->object().layer();
        info.owner = c->body;
        info.object = &c->collider->object();
        info.movable = c->body != nullptr;
        info.dynamic = info.movable && !c->body->body->isKinematic();
        info.trigger = c->collider->isTrigger();
        info.usable = true;
    }
    return info;
}

// Closest hit among colliders on the wanted layers; triggers count.
struct ClosestRay : btCollisionWorld::RayResultCallback {
    // Triangle meshes are met from the side they face, as they are drawn: an inside-out
    // mesh is solid to rays from within.
    explicit ClosestRay(std::uint32_t layers) : layers(layers) {
        m_flags |= btTriangleRaycastCallback::kF_FilterBackfaces;
    }

    // For a body this asks only whether it has solids. Its solids may sit on child objects with
    // different layers, so their layers are checked per hit in addSingleResult. Rays go by the
    // collider's own layer, whereas contacts of a body's solids go by the body's layer.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == kBodyProxy)
            return !static_cast<const BodyRecord*>(o->getUserPointer())->solids.empty();
        if (o->getUserIndex() != kColliderProxy) return false;
        const auto* c = static_cast<const ColliderRecord*>(o->getUserPointer());
        return (layers >> c->collider->object().layer()) & 1u;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        ColliderRecord* c = colliderOf(r.m_collisionObject, child);
        // Returning the closest fraction so far leaves the ray at its present length, so a refused
        // collider at 0.2 does not hide a wanted one at 0.6.
        if (!c || !((layers >> c->collider->object().layer()) & 1u)) return m_closestHitFraction;
        if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        hit = c;
        // A normal is a direction, so only the rotation of the object's transform is applied to
        // it, not the position.
        normal = normalInWorld ? r.m_hitNormalLocal
                               : r.m_collisionObject->getWorldTransform().getBasis() *
                                     r.m_hitNormalLocal;
        return r.m_hitFraction;
    }

    std::uint32_t layers;
    ColliderRecord* hit = nullptr;
    btVector3 normal{0, 0, 0};
};

// One side of a contact that began, held by handles: handlers may remove anything.
struct PendingContact {
    bool trigger = false;
    Ref<Collider> a;
    Ref<Collider> b;
    glm::vec3 velocityA{0.0f};
    glm::vec3 velocityB{0.0f};
    glm::vec3 point{0.0f};
    glm::vec3 normalFromB{0.0f};
};

// Calls the contact handler on each awoken behaviour of the target. The receivers are gathered
// before the first call because a handler may add or remove components; a behaviour added
// meanwhile does not get this event.
void notifyObject(Object& target, const Contact& contact, bool trigger) {
    std::vector<Ref<Behaviour>> receivers;
    for (std::size_t i = 0; i < target.componentCount(); ++i)
        if (auto* b = dynamic_cast<Behaviour*>(&target.component(i)); b && b->awoken())
            receivers.emplace_back(b);
    Ref<Object> guard(target);
    for (const Ref<Behaviour>& r : receivers) {
        // Checked again before each receiver, since the handler before it may have destroyed or
        // deactivated the target.
        if (!guard || !guard->activeInHierarchy()) return;
        Behaviour* b = r.get();
        if (!b) continue;
        if (trigger)
            b->onTriggerEnter(contact);
        else
            b->onContactBegin(contact);
    }
}

// Tells one side about a contact: first the collider's own object, then the object of its body
// when that is another one, such as a parent. Nothing is sent when either collider is gone or the
// receiving object is inactive.
void deliver(const Ref<Collider>& self, const Ref<Collider>& other, const glm::vec3& relative,
             const glm::vec3& point, const glm::vec3& normal, bool trigger) {
    Collider* me = self.get();
    Collider* them = other.get();
    if (!me || !them || !me->object().activeInHierarchy()) return;
    Contact contact;
    contact.other = Ref<Object>(them->object());
    contact.otherCollider = Ref<Component>(them);
    contact.otherTag = them->object().tag();
    contact.relativeVelocity = relative;
    contact.point = point;
    contact.normal = normal;
    // The body's object is looked up before any handler runs and kept as a handle, because the
    // first round of handlers may detach the collider or remove the body.
    Ref<Object> bodyObject;
    if (Rigidbody* body = me->attachedBody(); body && &body->object() != &me->object())
        bodyObject = Ref<Object>(body->object());
    notifyObject(me->object(), contact, trigger);
    if (Object* o = bodyObject.get()) notifyObject(*o, contact, trigger);
}

// The dynamics world, with a look at the contacts between collision detection and solver.
// Contacts are detected in full after each step; the next step then looks again only at
// pairs with a side that code moved meanwhile, or that are new.
class ObservedWorld : public btDiscreteDynamicsWorld {
public:
    ObservedWorld(btCollisionDispatcher* dispatcher, btBroadphaseInterface* broadphase,
                  btConstraintSolver* solver, btCollisionConfiguration* config,
                  ContactTracker& tracker, const std::array<std::uint32_t, 32>& layerMatrix)
        : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config),
          dispatcher_(*dispatcher),
          tracker_(tracker),
          layerMatrix_(layerMatrix) {}

    // Full detection at the placements of now.
    void detectAll() {
        stepped_ = true;
        btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
        stepped_ = false;
        fresh_ = true;
        ++stamp_;
    }
    // The object was placed by code since the last detection.
    void markMoved(btCollisionObject& o) const { o.setUserIndex2(stamp_); }

    void performDiscreteCollisionDetection() override {
        if (!fresh_) {
            btDiscreteDynamicsWorld::performDiscreteCollisionDetection();
            return;
        }
        fresh_ = false;
        btCollisionObjectArray& objects = getCollisionObjectArray();
        // The broadphase pairs a proxy as soon as it is made or its box is set, so moved
        // and new objects already have their pairs; pairs that drifted apart wait for the
        // full pass after the step.
        for (int i = 0; i < objects.size(); ++i)
            if (moved(*objects[i]) && objects[i]->getBroadphaseHandle()) box(*objects[i]);
        btBroadphasePairArray& pairs = getPairCache()->getOverlappingPairArray();
        const btNearCallback near = dispatcher_.getNearCallback();
        for (int i = 0; i < pairs.size(); ++i) {
            btBroadphasePair& pair = pairs[i];
            const auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
            const auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
            if (pair.m_algorithm && !moved(*a) && !moved(*b)) continue;
            near(pair, dispatcher_, getDispatchInfo());
        }
    }

    // Static colliders keep the box they were given when placed: only bodies, triggers and
    // what code moved since the last detection get a new one. After a step only what the
    // simulation moved needs one: the step's own detection boxed what code had moved.
    void updateAabbs() override {
        btCollisionObjectArray& objects = getCollisionObjectArray();
        for (int i = 0; i < objects.size(); ++i) {
            btCollisionObject& o = *objects[i];
            if (!o.getBroadphaseHandle()) continue;
            if (stepped_ ? !o.isStaticOrKinematicObject() : !o.isStaticObject() || moved(o)) box(o);
        }
    }
    // A box for an object placed after the step, by following its body.
    void boxFollower(btCollisionObject& o) { box(o); }
    // A body that nothing can touch (no solid shape) needs no place in the broadphase: its
    // box would be remade every step for pairs the filter refuses anyway.
    void dropProxy(btCollisionObject& o) {
        btBroadphaseProxy* proxy = o.getBroadphaseHandle();
        if (!proxy) return;
        getBroadphase()->getOverlappingPairCache()->cleanProxyFromPairs(proxy, getDispatcher());
        getBroadphase()->destroyProxy(proxy, getDispatcher());
        o.setBroadphaseHandle(nullptr);
    }
    // Boxes computed since the last call.
    std::size_t takeBoxUpdates() { return std::exchange(boxUpdates_, 0); }

    void solveConstraints(btContactSolverInfo& info) override {
        // The look must come before the base call, which changes the velocities that the contact
        // events report.
        tracker_.observe(dispatcher_, layerMatrix_);
        btDiscreteDynamicsWorld::solveConstraints(info);
    }

private:
    bool moved(const btCollisionObject& o) const { return o.getUserIndex2() == stamp_; }
    void box(btCollisionObject& o) {
        updateSingleAabb(&o);
        ++boxUpdates_;
    }

    btCollisionDispatcher& dispatcher_;
    ContactTracker& tracker_;
    const std::array<std::uint32_t, 32>& layerMatrix_;
    // The manifolds match the placements after the last step.
    bool fresh_ = false;
    // In the detection after a step, whose own detection boxed what code had moved.
    bool stepped_ = false;
    // Numbers the time between two full detections; moved objects carry the current one.
    int stamp_ = 1;
    std::size_t boxUpdates_ = 0;
};

}  // namespace

struct PhysicsWorld::Impl : btOverlapFilterCallback {
    // The filter is in place before the first object is added, so no pair is made without being
    // asked about. From then on it replaces Bullet's own test of groups and masks.
    explicit Impl(PhysicsWorld& owner) : owner(owner) {
        world.getPairCache()->setOverlapFilterCallback(this);
    }

    // Pairs worth testing: some side moves under the simulation (or a trigger on a moving
    // object), they are not parts of one body or object, and their layers touch.
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const ProxyInfo a = proxyInfo(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const ProxyInfo b = proxyInfo(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a.usable || !b.usable) return false;
        // A kinematic body against a static collider is neither simulated nor sensed, so the pair
        // is refused. The same body against a standalone trigger is sensed, because the body is
        // movable. Two standalone triggers are refused, since neither rides on a body.
        const bool simulated = a.dynamic || b.dynamic;
        const bool sensed = (a.trigger || b.trigger) && (a.movable || b.movable);
        if (!simulated && !sensed) return false;
        // Keeps a trigger that rides on a body from reporting that body's own solids.
        if (a.owner && a.owner == b.owner) return false;
        if (a.object == b.object) return false;
        // One lookup is enough because setLayerCollision writes the matrix the same way in both
        // directions.
        return (owner.layerMatrix_[a.layer] >> b.layer) & 1u;
    }

    // Drops pairs the filter no longer allows (a layer or the matrix changed).
    struct Prune : btOverlapCallback {
        explicit Prune(const Impl& impl) : impl(impl) {}
        bool processOverlap(btBroadphasePair& pair) override {
            // True tells Bullet's pair cache to delete the pair, along with its contact points.
            return !impl.needBroadphaseCollision(pair.m_pProxy0, pair.m_pProxy1);
        }
        const Impl& impl;
    };

    // Bullet's default pools hold 4096 contact manifolds and pair algorithms (4.4 MB, all of
    // it touched when made); a road holds a few dozen pairs, and Bullet takes more from the
    // heap once a pool is used up.
    static btDefaultCollisionConstructionInfo poolSizes() {
        btDefaultCollisionConstructionInfo info;
        info.m_defaultMaxPersistentManifoldPoolSize = 256;
        info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
        return info;
    }

    PhysicsWorld& owner;
    btDefaultCollisionConfiguration config{poolSizes()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    ContactTracker contacts;
    ObservedWorld world{&dispatcher, &broadphase, &solver, &config, contacts, owner.layerMatrix_};
    std::vector<std::unique_ptr<BodyRecord>> bodies;
    std::vector<std::unique_ptr<ColliderRecord>> colliders;
    std::vector<ContactBegin> begun;
    std::vector<PendingContact> pending;
    std::uint64_t nextId = 1;

    // Climbs from the collider's own object towards the root and takes the first body that has a
    // record. A body that is not in the world is passed over, so the collider may end up with one
    // further up; that is why bodies coming and going must move colliders.
    BodyRecord* findBody(const Collider& c) const {
        for (const Object* o = &c.object(); o; o = o->parent())
            if (auto* rb = o->get<Rigidbody>(); rb && rb->record_) return rb->record_;
        return nullptr;
    }

    // Gives the placement of a solid in its body's local space. Scale enters only through the
    // centre offset, as the shape itself is already built at world scale. With an unrotated body
    // at (10, 0, 0) and a child object at (12, 1, 0) with no centre offset, the result is (2, 1,
    // 0).
    btTransform childTransform(const BodyRecord& b, const ColliderRecord& c) const {
        const Object& co = c.collider->object();
        const Object& bo = b.body->object();
        const glm::vec3 center = c.collider->center() * co.lossyScale();
        if (&co == &bo) return makeTransform(center, glm::quat(1, 0, 0, 0));
        const glm::quat inv = glm::inverse(bo.rotation());
        const glm::vec3 p = inv * (co.position() + co.rotation() * center - bo.position());
        return makeTransform(p, inv * co.rotation());
    }

    // World placement of a collider that has its own collision object. The centre is scaled, then
    // rotated, then moved: an unrotated object at (5, 0, 0) with scale 2 and centre (1, 0, 0)
    // gives (7, 0, 0).
    static btTransform ownTransform(const Collider& c) {
        const Object& o = c.object();
        return makeTransform(o.position() + o.rotation() * (c.center() * o.lossyScale()),
                             o.rotation());
    }

    // Brings Bullet's flags, mass and inertia in line with the component's settings. It relies on
    // the compound and the list of solids being up to date, so rebuildCompound calls it after
    // replacing the compound.
    void configureBody(BodyRecord& b) {
        Rigidbody& rb = *b.body;
        btRigidBody& r = *b.rigid;
        int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                              btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                              btCollisionObject::CF_STATIC_OBJECT);
        if (b.solids.empty()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (rb.kinematic_) {
            r.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
            // Bullet takes zero mass to mean that forces and contacts cannot move the body; a
            // kinematic body goes only where code puts it.
            r.setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            r.setCollisionFlags(flags);
            // A body without solid shapes still turns: give it the inertia of a small ball.
            btVector3 inertia(0.1f * rb.mass_, 0.1f * rb.mass_, 0.1f * rb.mass_);
            // The fallback of 0.1 per unit of mass is that of a solid ball of radius 0.5, as 2/5 *
            // 0.5 * 0.5 = 0.1. Child shapes, when there are any, replace it.
            if (b.compound->getNumChildShapes() > 0)
                b.compound->calculateLocalInertia(rb.mass_, inertia);
            r.setMassProps(rb.mass_, inertia);
        }
        // setMassProps stores only the local inertia, so the world-space tensor the solver works
        // with has to be computed from it again.
        r.updateInertiaTensor();
        rb.applySettings();
    }

    // Remakes the body's compound from its solids; the body leaves the world meanwhile so
    // that Bullet drops every cached pair that points at the old shape.
    void rebuildCompound(BodyRecord& b) {
        world.removeRigidBody(b.rigid.get());
        auto compound = std::make_unique<btCompoundShape>();
        b.hasDescendantSolids = false;
        for (ColliderRecord* s : b.solids) {
            compound->addChildShape(childTransform(b, *s), s->shape.get());
            if (&s->collider->object() != &b.body->object()) b.hasDescendantSolids = true;
        }
        b.rigid->setCollisionShape(compound.get());
        b.compound = std::move(compound);
        configureBody(b);
        addToWorld(b);
    }

    void addToWorld(BodyRecord& b) {
        world.addRigidBody(b.rigid.get());
        if (b.solids.empty()) world.dropProxy(*b.rigid);
    }

    // Makes a record for the collider and puts it into the world, either as part of its body's
    // compound or as a collision object of its own. When the shape or placement is refused, the
    // record is dropped and the collider's record_ stays null, so it counts as not in the world.
    // The collider must not have a record when this is called.
    void insertCollider(Collider& c, std::uint64_t id) {
        auto rec = std::make_unique<ColliderRecord>();
        rec->collider = &c;
        rec->id = id;
        rec->body = findBody(c);
        // A mirrored object has a negative scale, but a shape needs positive sizes, so the sign is
        // dropped here; the centre offset keeps it.
        const glm::vec3 scale = glm::abs(c.object().lossyScale());
        rec->shape = c.makeShape(*rec, scale);
        if (!rec->shape) return;
        rec->builtScale = scale;
        rec->builtVersion = c.shapeVersion();
        if (rec->body && !c.isTrigger()) {
            rec->body->solids.push_back(rec.get());
            rebuildCompound(*rec->body);
        } else {
            const btTransform t = ownTransform(c);
            if (!finite(toGlm(t.getOrigin())) || !finite(toGlm(t.getRotation()))) {
                Log::warning(c.typeName(), " on '", c.object().name(),
                             "': placement is not finite; the collider is left out of the world");
                return;
            }
            rec->object = std::make_unique<btCollisionObject>();
            rec->object->setCollisionShape(rec->shape.get());
            rec->object->setWorldTransform(t);
            rec->object->setInterpolationWorldTransform(t);
            rec->object->setUserIndex(kColliderProxy);
            rec->object->setUserPointer(rec.get());
            // A trigger is kinematic because it may follow a moving object, and without contact
            // response the solver pushes nothing away from it. A collider without a body is static
            // to the solver, even though syncIn may place it anew.
            rec->object->setCollisionFlags(
                c.isTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                    btCollisionObject::CF_KINEMATIC_OBJECT
                              : btCollisionObject::CF_STATIC_OBJECT);
            // Bullet skips a pair whose two sides are both asleep, so this object is kept awake.
            rec->object->setActivationState(DISABLE_DEACTIVATION);
            world.addCollisionObject(rec->object.get());
        }
        // Set only once everything has succeeded, because record_ is what marks the collider as
        // being in the world.
        c.record_ = rec.get();
        colliders.push_back(std::move(rec));
    }

    // Takes the collider out; `reshapeBody` is false when its body goes as well.
    void eraseCollider(Collider& c, bool reshapeBody) {
        ColliderRecord* rec = c.record_;
        if (!rec) return;
        c.record_ = nullptr;
        // Bullet has to let go of the shape before the record that owns it is erased below. That
        // means removing the collider's own object, or rebuilding the compound without this solid.
        // With reshapeBody false the compound keeps a pointer to the old shape, so the body must
        // already be out of the world and about to be freed.
        if (rec->object) {
            world.removeCollisionObject(rec->object.get());
        } else if (rec->body) {
            auto& solids = rec->body->solids;
            solids.erase(std::find(solids.begin(), solids.end(), rec));
            if (reshapeBody) rebuildCompound(*rec->body);
        }
        auto it = std::find_if(colliders.begin(), colliders.end(),
                               [rec](const auto& r) { return r.get() == rec; });
        colliders.erase(it);
    }

    // Colliders below `root` that now belong to another body (or none) move there.
    void rehome(Object& root) {
        std::vector<Collider*> found;
        root.getAllInChildren<Collider>(found);
        for (Collider* c : found) {
            // Colliders without a record are skipped, so one whose shape was refused earlier is
            // not tried again here.
            if (!c->record_ || !c->object().activeInHierarchy()) continue;
            if (findBody(*c) == c->record_->body) continue;
            // The new id makes this a new stay in the world, so pairs that were already touching
            // are reported again.
            eraseCollider(*c, true);
            insertCollider(*c, nextId++);
        }
    }

    // Placement of objects moved by code, and of the parts that follow objects.
    void syncIn() {
        for (auto& b : bodies) {
            Object& o = b->body->object();
            const glm::vec3 p = o.position();
            const glm::quat q = o.rotation();
            if (!finite(p) || !finite(q)) {
                if (!b->warnedNonFinite)
                    Log::warning("Rigidbody on '", o.name(),
                                 "': placement is not finite; the body keeps its last place");
                b->warnedNonFinite = true;
                continue;
            }
            b->warnedNonFinite = false;
            btRigidBody& r = *b->rigid;
            // Bullet takes a kinematic body's velocity from its last and new placement, so
            // a kinematic body gets the new one every step, moved or not.
            if (b->body->kinematic_ || p != b->syncedPosition || q != b->syncedRotation) {
                r.setWorldTransform(makeTransform(p, q));
                // For a kinematic body the interpolation transform holds the last placement, and
                // Bullet gets the velocity from the difference. Writing it here would make that
                // velocity zero.
                if (!b->body->kinematic_) r.setInterpolationWorldTransform(r.getWorldTransform());
                // A kinematic body that stays in place is not marked, so its pairs keep their
                // contact points in the short detection pass.
                if (p != b->syncedPosition || q != b->syncedRotation) world.markMoved(r);
                b->syncedPosition = p;
                b->syncedRotation = q;
            }
            if (b->hasDescendantSolids) {
                // Child objects may have moved relative to the body, so each child transform is
                // computed again. The false puts off the compound's bounds, which are then
                // computed once after the loop.
                for (std::size_t i = 0; i < b->solids.size(); ++i)
                    b->compound->updateChildTransform(static_cast<int>(i),
                                                      childTransform(*b, *b->solids[i]), false);
                b->compound->recalculateLocalAabb();
                world.markMoved(r);
            }
        }
        for (auto& c : colliders) {
            if (!c->object) continue;
            const btTransform t = ownTransform(*c->collider);
            if (!finite(toGlm(t.getOrigin())) || !finite(toGlm(t.getRotation()))) {
                if (!c->warnedNonFinite)
                    Log::warning(c->collider->typeName(), " on '", c->collider->object().name(),
                                 "': placement is not finite; the collider keeps its last place");
                c->warnedNonFinite = true;
                continue;
            }
            c->warnedNonFinite = false;
            const btTransform& now = c->object->getWorldTransform();
            // Both transforms were made by the same conversion from the same kind of input, so an
            // object that has not moved compares equal exactly. This also holds for triggers on
            // bodies, which writeBack has already placed.
            if (t.getOrigin() == now.getOrigin() && t.getRotation() == now.getRotation()) continue;
            c->object->setWorldTransform(t);
            world.markMoved(*c->object);
        }
    }

    // Shapes whose object was rescaled or whose mesh changed are built again.
    void refreshShapes() {
        // Collected first, because erasing and inserting below change the list being walked.
        std::vector<Collider*> stale;
        for (auto& c : colliders) {
            const glm::vec3 scale = glm::abs(c->collider->object().lossyScale());
            if (scale != c->builtScale || c->collider->shapeVersion() != c->builtVersion)
                stale.push_back(c->collider);
        }
        for (Collider* c : stale) {
            // The new shape is tried on a throwaway record, so a refusal leaves the one in the
            // world untouched. When it works, the trial shape is dropped and insertCollider builds
            // it again on the real record.
            ColliderRecord probe;
            probe.collider = c;
            probe.body = c->record_->body;
            const glm::vec3 scale = glm::abs(c->object().lossyScale());
            // An unusable new shape (scaled to zero, say) keeps the old one.
            if (!c->makeShape(probe, scale)) {
                // Noting the refused scale and version as built keeps an object scaled to zero
                // from being tried, and warned about, in every step.
                c->record_->builtScale = scale;
                c->record_->builtVersion = c->shapeVersion();
                continue;
            }
            // The id is kept, so contacts that go on through the rebuild are not reported as new.
            const std::uint64_t id = c->record_->id;
            eraseCollider(*c, true);
            insertCollider(*c, id);
        }
    }

    void writeBack() {
        for (auto& b : bodies) {
            if (b->body->kinematic_) continue;
            btRigidBody& r = *b->rigid;
            const glm::vec3 p = toGlm(r.getWorldTransform().getOrigin());
            const glm::quat q = toGlm(r.getWorldTransform().getRotation());
            Object& o = b->body->object();
            if (!finite(p) || !finite(q)) {
                Log::warning("Rigidbody on '", o.name(),
                             "': the simulation gave a non-finite placement; body stopped");
                r.setWorldTransform(makeTransform(b->syncedPosition, b->syncedRotation));
                r.setLinearVelocity(btVector3(0, 0, 0));
                r.setAngularVelocity(btVector3(0, 0, 0));
                continue;
            }
            o.setPosition(p);
            o.setRotation(q);
            // Read back: a parent's transform may round the values written. A root keeps the
            // position as written, so its world matrix waits until someone asks for it.
            b->syncedPosition = o.parent() ? o.position() : p;
            b->syncedRotation = o.rotation();
        }
        // Triggers riding on bodies follow them now, so they are where their bodies are
        // when the contacts of this step are read.
        for (auto& c : colliders) {
            if (!c->object || !c->body) continue;
            const btTransform t = ownTransform(*c->collider);
            if (!finite(toGlm(t.getOrigin())) || !finite(toGlm(t.getRotation()))) continue;
            const btTransform& now = c->object->getWorldTransform();
            if (t.getOrigin() == now.getOrigin() && t.getBasis() == now.getBasis()) continue;
            c->object->setWorldTransform(t);
            world.boxFollower(*c->object);
        }
    }

    void dispatch() {
        // The events are turned from record pointers into handles before any handler runs, since a
        // handler that removes a collider also frees its record.
        pending.clear();
        for (const ContactBegin& e : begun) {
            PendingContact p;
            p.trigger = e.trigger;
            p.a = Ref<Collider>(e.a->collider);
            p.b = Ref<Collider>(e.b->collider);
            p.velocityA = e.velocityA;
            p.velocityB = e.velocityB;
            p.point = e.point;
            p.normalFromB = e.normalFromB;
            pending.push_back(std::move(p));
        }
        begun.clear();
        // Handlers may step nothing but may add or remove anything; records are not used.
        for (std::size_t i = 0; i < pending.size(); ++i) {
            const PendingContact p = pending[i];
            // Each side gets the other's velocity relative to its own and a normal pointing
            // towards itself. If a moves at (3, 0, 0) and b rests, a is told (-3, 0, 0) and b (3,
            // 0, 0). The second call checks the handles anew, so it is dropped if a handler of the
            // first removed a collider.
            deliver(p.a, p.b, p.velocityB - p.velocityA, p.point, p.normalFromB, p.trigger);
            deliver(p.b, p.a, p.velocityA - p.velocityB, p.point, -p.normalFromB, p.trigger);
        }
        pending.clear();
    }
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : EngineService(engine), impl_(std::make_unique<Impl>(*this)) {
    // All bits set means that every layer touches every other until setLayerCollision says
    // otherwise.
    layerMatrix_.fill(~0u);
    impl_->world.setGravity(toBt(gravity_));
}

// The records are declared after the Bullet world in Impl and so are destroyed before it.
// Everything must be taken out of the world here, because Bullet's destructor walks the objects it
// still holds. Clearing the components' pointers keeps colliders that outlive the service from
// calling into it.
PhysicsWorld::~PhysicsWorld() {
    for (auto& c : impl_->colliders) {
        if (c->object) impl_->world.removeCollisionObject(c->object.get());
        c->collider->record_ = nullptr;
        c->collider->world_ = nullptr;
    }
    for (auto& b : impl_->bodies) {
        impl_->world.removeRigidBody(b->rigid.get());
        b->body->record_ = nullptr;
        b->body->world_ = nullptr;
    }
}

void PhysicsWorld::physicsStep(float dt) {
    if (!(dt > 0.0f)) return;
    Impl& w = *impl_;
    w.refreshShapes();
    w.syncIn();
    w.world.takeBoxUpdates();
    Impl::Prune prune(w);
    w.world.getPairCache()->processAllOverlappingPairs(&prune, &w.dispatcher);
    // No sub-steps and no interpolation: one Bullet step of exactly dt.
    w.world.stepSimulation(dt, 0, dt);
    w.writeBack();
    // Contacts the step's motion made are found now, in the step that made them, and ray
    // casts between steps see the bodies where they now are.
    w.world.detectAll();
    boxUpdates_ = w.world.takeBoxUpdates();
    w.contacts.observe(w.dispatcher, layerMatrix_);
    w.contacts.finishStep(w.begun);
    w.dispatch();
}

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
    if (!finite(gravity)) {
        Log::warning("physics: gravity is not finite; kept (", gravity_.x, ", ", gravity_.y, ", ",
                     gravity_.z, ")");
        return;
    }
    gravity_ = gravity;
    impl_->world.setGravity(toBt(gravity));
    // Bullet's setGravity writes the new value into the bodies itself, so each body's own settings
    // are applied again after it.
    for (auto& b : impl_->bodies) b->body->applySettings();
}

void PhysicsWorld::setGravity2D(const glm::vec2& gravity) {
    if (!std::isfinite(gravity.x) || !std::isfinite(gravity.y)) {
        Log::warning("physics: 2D gravity is not finite; kept (", gravity2D_.x, ", ",
                     gravity2D_.y, ")");
        return;
    }
    // Only stored; the Bullet world here works with the 3D gravity alone.
    gravity2D_ = gravity;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
    // The range check also keeps the shifts below valid, as shifting a 32-bit value by 32 or more
    // is undefined.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) {
        Log::warning("physics: layers ", a, " and ", b, " are not both within 0..31; ignored");
        return;
    }
    if (collide) {
        // Both rows are written to keep the matrix symmetric: layers 3 and 5 set bit 5 in row 3
        // and bit 3 in row 5. Pairs that are no longer allowed are dropped at the start of the
        // next step.
        layerMatrix_[a] |= 1u << b;
        layerMatrix_[b] |= 1u << a;
    } else {
        layerMatrix_[a] &= ~(1u << b);
        layerMatrix_[b] &= ~(1u << a);
    }
}

bool PhysicsWorld::layersCollide(int a, int b) const {
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return false;
    return (layerMatrix_[a] >> b) & 1u;
}

// Casts a ray and returns the closest collider on the wanted layers, triggers included. The
// direction need not have unit length. A bad ray gives a warning and no hit, while a distance of
// zero or less gives no hit silently.
std::optional<RaycastHit> PhysicsWorld::raycast(const Ray& ray, float maxDistance,
                                                std::uint32_t layers) const {
    const float length = glm::length(ray.direction);
    if (!finite(ray.origin) || !std::isfinite(length) || length < 1e-6f ||
        std::isnan(maxDistance)) {
        Log::warning("physics: ray cast with a non-finite or zero ray; no hit");
        return std::nullopt;
    }
    if (!(maxDistance > 0.0f)) return std::nullopt;
    // An infinite distance is allowed and is cut to a finite reach, so that the end point can be
    // computed.
    const float reach = std::min(maxDistance, kUnlimitedRayLength);
    const glm::vec3 dir = ray.direction / length;
    const btVector3 from = toBt(ray.origin);
    const btVector3 to = toBt(ray.origin + dir * reach);
    ClosestRay result(layers);
    impl_->world.rayTest(from, to, result);
    if (!result.hit) return std::nullopt;
    RaycastHit hit;
    // Bullet reports the hit as a fraction of the segment: 0.25 on a reach of 20 is a distance of
    // 5.
    hit.distance = result.m_closestHitFraction * reach;
    hit.point = ray.origin + dir * hit.distance;
    // Without a usable normal the hit is taken to face straight back along the ray.
    hit.normal = result.normal.length2() > 0 ? toGlm(result.normal.normalized()) : -dir;
    hit.collider = Ref<Collider>(result.hit->collider);
    hit.object = Ref<Object>(result.hit->collider->object());
    if (result.hit->body) hit.body = Ref<Rigidbody>(result.hit->body->body);
    return hit;
}

std::size_t PhysicsWorld::bodyCount() const { return impl_->bodies.size(); }

std::size_t PhysicsWorld::colliderCount() const { return impl_->colliders.size(); }

void PhysicsWorld::addBody(Rigidbody& rb) {
    if (rb.record_) return;
    Impl& w = *impl_;
    Object& o = rb.object();
    const glm::vec3 p = o.position();
    const glm::quat q = o.rotation();
    if (!finite(p) || !finite(q)) {
        Log::warning("Rigidbody on '", o.name(),
                     "': placement is not finite; the body is left out of the world");
        return;
    }
    auto rec = std::make_unique<BodyRecord>();
    rec->body = &rb;
    rec->compound = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass_, nullptr, rec->compound.get());
    rec->rigid = std::make_unique<btRigidBody>(info);
    rec->rigid->setWorldTransform(makeTransform(p, q));
    rec->rigid->setInterpolationWorldTransform(rec->rigid->getWorldTransform());
    rec->rigid->setUserIndex(kBodyProxy);
    rec->rigid->setUserPointer(rec.get());
    rec->rigid->setActivationState(DISABLE_DEACTIVATION);
    rec->rigid->setFriction(0.5f);
    rec->syncedPosition = p;
    rec->syncedRotation = q;
    rb.record_ = rec.get();
    BodyRecord& b = *rec;
    w.bodies.push_back(std::move(rec));
    w.configureBody(b);
    b.rigid->setLinearVelocity(toBt(rb.velocity_));
    b.rigid->setAngularVelocity(toBt(rb.freezeRotation_ ? glm::vec3(0.0f) : rb.angularVelocity_));
    w.addToWorld(b);
    b.rigid->applyCentralForce(toBt(rb.pendingForce_));
    b.rigid->applyTorque(toBt(rb.pendingTorque_));
    rb.pendingForce_ = glm::vec3(0.0f);
    rb.pendingTorque_ = glm::vec3(0.0f);
    w.rehome(o);
}

// Takes the body out, then its colliders, then frees the record. With the body out of the world
// first, the colliders can go without a rebuild of the compound for each one.
void PhysicsWorld::removeBody(Rigidbody& rb) {
    BodyRecord* rec = rb.record_;
    if (!rec) return;
    Impl& w = *impl_;
    w.world.removeRigidBody(rec->rigid.get());
    // Includes the triggers that ride on the body, which are not in its list of solids. They are
    // gathered first because eraseCollider changes w.colliders.
    std::vector<Collider*> attached;
    for (auto& c : w.colliders)
        if (c->body == rec) attached.push_back(c->collider);
    for (Collider* c : attached) w.eraseCollider(*c, false);
    rb.record_ = nullptr;
    auto it = std::find_if(w.bodies.begin(), w.bodies.end(),
                           [rec](const auto& r) { return r.get() == rec; });
    w.bodies.erase(it);
    // Colliders that stay active now belong to a body further up, or stand alone.
    for (Collider* c : attached)
        if (c->isActiveAndEnabled()) w.insertCollider(*c, w.nextId++);
}

void PhysicsWorld::rebuildBody(Rigidbody& rb) {
    if (!rb.record_) return;
    impl_->rebuildCompound(*rb.record_);
}

void PhysicsWorld::updateBodyMass(Rigidbody& rb) {
    if (rb.record_) impl_->configureBody(*rb.record_);
}

void PhysicsWorld::teleportBody(Rigidbody& rb) {
    BodyRecord* b = rb.record_;
    if (!b) return;
    Object& o = rb.object();
    b->syncedPosition = o.position();
    b->syncedRotation = o.rotation();
    b->rigid->setWorldTransform(makeTransform(b->syncedPosition, b->syncedRotation));
    if (!rb.kinematic_) b->rigid->setInterpolationWorldTransform(b->rigid->getWorldTransform());
    if (b->rigid->getBroadphaseHandle()) impl_->world.updateSingleAabb(b->rigid.get());
    impl_->world.markMoved(*b->rigid);
}

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.record_) return;
    impl_->insertCollider(collider, impl_->nextId++);
}

void PhysicsWorld::removeCollider(Collider& collider) { impl_->eraseCollider(collider, true); }

void PhysicsWorld::rebuildCollider(Collider& collider) {
    // A collider already in the world keeps its id, so contacts that last through the rebuild do
    // not begin again. Unlike refreshShapes, a refused new shape leaves the collider out of the
    // world, since the old one is already gone.
    const std::uint64_t id = collider.record_ ? collider.record_->id : impl_->nextId++;
    impl_->eraseCollider(collider, true);
    impl_->insertCollider(collider, id);
}

}  // namespace engine
