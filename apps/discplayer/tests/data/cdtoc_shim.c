/* A CD drive for host tools that read a disc's table of contents through the kernel's CD
   calls: opening the device named by TAVRO_CD_DEVICE gives a handle whose TOC is the one
   TAVRO_TOC describes ("FIRST LAST ADDRESS... LEADOUT", block addresses from 0). Loaded
   with LD_PRELOAD into the tool only. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <linux/cdrom.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>

static int fake_fd = -1;
static long toc[102];
static int toc_count;

static void load_toc(void) {
    const char *text = getenv("TAVRO_TOC");
    toc_count = 0;
    while (text && *text && toc_count < 102) {
        char *end;
        long v = strtol(text, &end, 10);
        if (end == text) break;
        toc[toc_count++] = v;
        text = end;
    }
}

static int open_fake(const char *path, int flags, va_list args, int (*real)(const char *, int, ...)) {
    const char *device = getenv("TAVRO_CD_DEVICE");
    if (device && strcmp(path, device) == 0) {
        load_toc();
        fake_fd = real("/dev/null", O_RDONLY);
        return fake_fd;
    }
    mode_t mode = (flags & O_CREAT) ? va_arg(args, mode_t) : 0;
    return real(path, flags, mode);
}

int open(const char *path, int flags, ...) {
    int (*real)(const char *, int, ...) = dlsym(RTLD_NEXT, "open");
    va_list args;
    va_start(args, flags);
    int fd = open_fake(path, flags, args, real);
    va_end(args);
    return fd;
}

int open64(const char *path, int flags, ...) {
    int (*real)(const char *, int, ...) = dlsym(RTLD_NEXT, "open64");
    va_list args;
    va_start(args, flags);
    int fd = open_fake(path, flags, args, real);
    va_end(args);
    return fd;
}

int ioctl(int fd, unsigned long request, ...) {
    va_list args;
    va_start(args, request);
    void *arg = va_arg(args, void *);
    va_end(args);
    if (fd != fake_fd || fd < 0) {
        int (*real)(int, unsigned long, ...) = dlsym(RTLD_NEXT, "ioctl");
        return real(fd, request, arg);
    }
    if (request == CDROMREADTOCHDR) {
        struct cdrom_tochdr *h = arg;
        if (toc_count < 3) return -1;
        h->cdth_trk0 = (unsigned char)toc[0];
        h->cdth_trk1 = (unsigned char)toc[1];
        return 0;
    }
    if (request == CDROMREADTOCENTRY) {
        struct cdrom_tocentry *e = arg;
        int index = e->cdte_track == CDROM_LEADOUT ? (int)(toc[1] - toc[0] + 1) : (int)(e->cdte_track - toc[0]);
        if (index < 0 || 2 + index >= toc_count) return -1;
        long lba = toc[2 + index];
        e->cdte_adr = 1;
        e->cdte_ctrl = 0;
        if (e->cdte_format == CDROM_MSF) {
            long f = lba + 150;
            e->cdte_addr.msf.minute = (unsigned char)(f / (75 * 60));
            e->cdte_addr.msf.second = (unsigned char)(f / 75 % 60);
            e->cdte_addr.msf.frame = (unsigned char)(f % 75);
        } else {
            e->cdte_addr.lba = (int)lba;
        }
        return 0;
    }
    return 0;
}
