// Keeps a node's matrix, scale, parent, alpha and override texture and gives them back when it
// goes out of scope: drawing lends the nodes that the weapons read and must leave them as found.
#pragma once

#include <cstddef>

#include "engine/object3d.h"

class NodeKeeper {
public:
    explicit NodeKeeper(Object3D& node) { Keep(node); }
    NodeKeeper() = default;
    ~NodeKeeper() {
        if (!node_) return;
        node_->local = local_;
        node_->scale = scale_;
        node_->alpha = alpha_;
        node_->parent = parent_;
        node_->overrideTexture = texture_;
    }
    NodeKeeper(const NodeKeeper&) = delete;
    NodeKeeper& operator=(const NodeKeeper&) = delete;

    void Keep(Object3D& node) {
        node_ = &node;
        local_ = node.local;
        scale_ = node.scale;
        alpha_ = node.alpha;
        parent_ = node.parent;
        texture_ = node.overrideTexture;
    }

private:
    Object3D* node_ = nullptr;
    D3DXMATRIX local_;
    float scale_ = 0, alpha_ = 0;
    Object3D* parent_ = nullptr;
    Texture* texture_ = nullptr;
};

// A NodeKeeper for each node of a row of nodes.
template <size_t N>
class NodeRowKeeper {
public:
    explicit NodeRowKeeper(Object3D (&nodes)[N], size_t count = N) {
        for (size_t i = 0; i < count && i < N; ++i) kept_[i].Keep(nodes[i]);
    }

private:
    NodeKeeper kept_[N];
};
