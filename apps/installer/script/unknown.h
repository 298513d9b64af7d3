#ifndef INSTALLER_UNKNOWN_H
#define INSTALLER_UNKNOWN_H
// The reference count every window, page and package of the installer carries: a new
// object counts 0, its factory hands it out with one reference, the last Release deletes it.
class CUnknown {
public:
    virtual ~CUnknown() = default;
    virtual long AddRef() { return ++references_; }
    virtual long Release() {
        if (--references_ > 0) return references_;
        delete this;
        return 0;
    }

protected:
    CUnknown() = default;
    CUnknown(const CUnknown &) = delete;
    CUnknown &operator=(const CUnknown &) = delete;

private:
    long references_ = 0;
};

#endif
