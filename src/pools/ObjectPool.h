#pragma once

#include <cassert>
#include <deque>
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Engine.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Template.h"
#include "shared/OrderedMap.h"

namespace tp {

// Lends copies of a template during a match and takes them all back in one step. Idle objects
// wait, in queue order, under `parent`; lent ones are kept in `activeBulletsDic` by transform,
// in the order they were taken.
//
// A take from an empty pool makes one more copy under `parent`, prepared like the others, and
// logs a warning: a match never breaks for want of an object.
template <class T>
class ObjectPool : public Component {
public:
    const Template* startPointPrefab = nullptr;   // the template CreatePool copies
    std::deque<T*> pool;                          // idle objects, first in, first out
    int poolCount = 0;                            // how many copies CreatePool makes
    Transform* parent = nullptr;                  // where idle objects wait
    OrderedMap<Transform*, T*> activeBulletsDic;  // lent objects by their own transform

    // Lends the object at the head of the queue, detached from `parent` (world position kept).
    T* GetFromPool() {
        if (pool.empty()) Grow();
        T* object = pool.front();
        pool.pop_front();
        Transform& t = object->transform();
        t.SetParent(nullptr, true);
        if (!activeBulletsDic.Contains(&t)) activeBulletsDic.Insert(&t, object);
        return object;
    }

    // Takes one object back: reset, under `parent` (world position kept), at the queue's tail.
    void SetToPool(T* object) {
        OnReturn(*object);
        activeBulletsDic.Erase(&object->transform());
        object->transform().SetParent(parent, true);
        pool.push_back(object);
    }

    // Takes every lent object back, the last taken first.
    void Reset() {
        const std::vector<Transform*> keys = activeBulletsDic.Keys();
        for (std::size_t i = keys.size(); i-- > 0;) {
            T* object = activeBulletsDic.At(keys[i]);
            OnReturn(*object);
            SetToPool(object);
        }
    }

    // Authoring: replaces the queue by `poolCount` fresh copies of the template under `parent`.
    void CreatePool() {
        while (!pool.empty()) {
            T* object = pool.front();
            pool.pop_front();
            engine().DestroyImmediate(object->gameObject());
        }
        pool = std::deque<T*>();
        for (int i = 0; i < poolCount; ++i) pool.push_back(MakeCopy());
    }

    [[nodiscard]] std::size_t lentCount() const { return activeBulletsDic.size(); }

protected:
    // What a returned object goes through (SetToPool and Reset).
    virtual void OnReturn(T&) {}
    // What CreatePool does to a new copy besides making it.
    virtual void PrepareCopy(T&) {}
    // What Init did to every queued object, for a copy made after Init.
    virtual void PrepareGrown(T&) {}
    void InitMap() {
        activeBulletsDic.clear();
        activeBulletsDic.reserve(static_cast<std::size_t>(poolCount > 0 ? poolCount : 0) * 2);
    }

private:
    T* MakeCopy() {
        assert(startPointPrefab && "a pool needs a template to copy");
        GameObject& copy = startPointPrefab->Instantiate(engine(), parent);
        T* object = copy.GetComponent<T>();
        assert(object && "the pool's template lacks the pooled component");
        PrepareCopy(*object);
        return object;
    }

    void Grow() {
        T* object = MakeCopy();
        PrepareGrown(*object);
        pool.push_back(object);
        engine().log().Warning("pool \"" + gameObject().name() + "\" was empty and grew to " +
                               std::to_string(pool.size() + activeBulletsDic.size()) + " objects");
    }
};

}  // namespace tp
