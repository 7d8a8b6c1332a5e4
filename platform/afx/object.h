#pragma once
// The root of the class library's classes. Objects of the library own resources (windows,
// files, tables) and are not copied by accident.

class CObject {
public:
    virtual ~CObject() = default;

protected:
    CObject() = default;
    CObject(const CObject&) = delete;
    CObject& operator=(const CObject&) = delete;
};
