#pragma once

#include <functional>
#include <string>

namespace tp {

class Engine;
class GameObject;
class Transform;

// A description from which any number of independent live copies are made: level templates,
// pool templates and UI templates. A template never changes; it is identified by its address.
class Template {
public:
    using Builder = std::function<GameObject&(Engine&, Transform* parent)>;

    Template(std::string name, Builder builder)
        : name_(std::move(name)), builder_(std::move(builder)) {}

    [[nodiscard]] const std::string& name() const { return name_; }
    // A new live copy under `parent` (nullptr: scene root). Creation hooks run once the whole
    // copy is built, so they see its authored fields.
    GameObject& Instantiate(Engine& engine, Transform* parent = nullptr) const;

private:
    std::string name_;
    Builder builder_;
};

}  // namespace tp
