/*
 * Builds an object tree from a template by creating the root, holding it inactive while the
 * builder fills it, and activating it last if the template asks for that; an empty template logs
 * an error and yields null.
 */
#include "engine/core/template.h"

#include "engine/core/log.h"

namespace engine {

const std::string& Template::name() const {
  static const std::string empty;
  return state_ ? state_->name : empty;
}

GameObject* Template::Instantiate(Transform* parent) const {
  if (!*this) {
    log::Error("Instantiate of an empty template");
    return nullptr;
  }
  GameObject* root = GameObject::Create(state_->name, parent);
  if (!root) return nullptr;
  root->SetActive(false);
  state_->build(*root);
  if (state_->active) root->SetActive(true);
  return root;
}

GameObject* Template::Instantiate(const Vec3& position, const Quat& rotation, Transform* parent) const {
  if (!*this) {
    log::Error("Instantiate of an empty template");
    return nullptr;
  }
  GameObject* root = GameObject::Create(state_->name, parent);
  if (!root) return nullptr;
  root->SetActive(false);
  state_->build(*root);
  // Set after the build, so this world pose overrides any the builder gave the root.
  root->transform().SetPositionAndRotation(position, rotation);
  if (state_->active) root->SetActive(true);
  return root;
}

}  // namespace engine
