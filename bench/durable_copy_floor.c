/* The least a durable ranking run must do to its user file, as a floor to measure the run
 * against: read USERS.DAT once in 256 KiB blocks, write every block to two new files (the
 * backup and the new user file), sync both, and rename one of them over USERS.DAT and the other
 * over the backup of the round before.
 *
 *   durable_copy_floor DATA/USERS.DAT DATA/FLOOR.DAT
 */
#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum { kBlockSize = 256 * 1024 };

static void Fail(const char* what, const char* path) {
  perror(path);
  fprintf(stderr, "durable_copy_floor: %s failed\n", what);
  exit(1);
}

static void WriteAll(int fd, const char* data, size_t size, const char* path) {
  while (size > 0) {
    ssize_t n = write(fd, data, size);
    if (n <= 0) Fail("write", path);
    data += n;
    size -= (size_t)n;
  }
}

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: durable_copy_floor USERS.DAT BACKUP\n");
    return 2;
  }
  const char* source = argv[1];
  const char* backup = argv[2];
  char first_temp[4096];
  char second_temp[4096];
  snprintf(first_temp, sizeof first_temp, "%s.floor-tmp", source);
  snprintf(second_temp, sizeof second_temp, "%s.floor-tmp", backup);

  int in = open(source, O_RDONLY | O_CLOEXEC);
  if (in < 0) Fail("open", source);
  int first = open(first_temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (first < 0) Fail("create", first_temp);
  int second = open(second_temp, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (second < 0) Fail("create", second_temp);

  static char block[kBlockSize];
  for (;;) {
    ssize_t n = read(in, block, sizeof block);
    if (n < 0) Fail("read", source);
    if (n == 0) break;
    WriteAll(first, block, (size_t)n, first_temp);
    WriteAll(second, block, (size_t)n, second_temp);
  }
  if (fsync(first) != 0) Fail("fsync", first_temp);
  if (fsync(second) != 0) Fail("fsync", second_temp);
  close(in);
  close(first);
  close(second);
  if (rename(first_temp, source) != 0) Fail("rename", source);
  if (rename(second_temp, backup) != 0) Fail("rename", backup);
  return 0;
}
