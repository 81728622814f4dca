// Keeps a node's matrix, scale, parent, alpha and override texture and gives them back when it
// goes out of scope: drawing lends the nodes that the weapons read and must leave them as found.
#pragma once

#include "engine/object3d.h"

class NodeKeeper {
public:
    explicit NodeKeeper(Object3D& node)
        : node_(node), local_(node.local), scale_(node.scale), alpha_(node.alpha), parent_(node.parent),
          texture_(node.overrideTexture) {}
    ~NodeKeeper() {
        node_.local = local_;
        node_.scale = scale_;
        node_.alpha = alpha_;
        node_.parent = parent_;
        node_.overrideTexture = texture_;
    }
    NodeKeeper(const NodeKeeper&) = delete;
    NodeKeeper& operator=(const NodeKeeper&) = delete;

private:
    Object3D& node_;
    D3DXMATRIX local_;
    float scale_, alpha_;
    Object3D* parent_;
    Texture* texture_;
};
